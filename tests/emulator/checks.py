#!/usr/bin/env python3
"""End-to-end checks of the cartridge image in the emulator, driven by emulated frames.

    checks.py BUILD_CART_DIR HOST_BUILD_DIR [--hour H]

The emulator waits at power-on for the checks' debugger client (stub.py). Its clock is the
machine's in a zone chosen so that the hour is H (default 21); the clock the program seeded its
generator with is read at srand, and the host model is run at that same clock. The title page,
START, then a walk planned from the round's layout as the cartridge placed it (walk.py): the
chords of X and Y with other keys, bumps into two things, the kitten with its still page and
picture, and the next round. Keys are sent while the program is stopped at a key sample
(session.py), so every step happens at the same key sample whatever the machine's load; after
each step the records, the grid, the message line and the keys the game saw are compared with
the host probe's after the same steps, and, where the screens have settled, the emulator's
window pixel for pixel with the host model's screens.

Pictures and logs go to BUILD_CART_DIR/emulator-checks. Exit code 0 when every check passed,
1 when one failed, 2 when something needed is missing or an argument is wrong.
"""
import datetime
import os
import signal
import struct
import subprocess
import sys
import time

import frames
import state
import walk
from emulator import Display, Emulator, Failure, free_port
from report import Paths, Report
from session import Session
from stub import Stub

PAGE_STEP = 3  # the round's first frames: the shown page is compared there too


def zone_for(hour, now):
    """A POSIX zone in which the local hour at `now` is `hour`, and its offset in hours."""
    offset = (hour - datetime.datetime.fromtimestamp(now, datetime.timezone.utc).hour) % 24
    return "XXX-%d" % offset, offset


def check_clock(report, seed, ipc, offset, since, until):
    clock = state.clock_of(ipc)
    year, month, day, weekday = state.date_of(ipc)
    report.check(seed == clock[0] << 16 | clock[1] << 8 | clock[2], "seed",
                 "srand(0x%06x) from the companion's clock %02d:%02d:%02d" % ((seed,) + clock))
    zone = datetime.timezone(datetime.timedelta(hours=offset))
    moments = [datetime.datetime.fromtimestamp(t, zone)
               for t in range(int(since) - 1, int(until) + 2)]
    published = (2000 + year, month, day) + clock
    matches = any((m.year, m.month, m.day, m.hour, m.minute, m.second) == published
                  for m in moments)
    report.check(matches, "companion clock",
                 "20%02d-%02d-%02d (weekday %d) %02d:%02d:%02d, %s" %
                 ((year, month, day, weekday) + clock +
                  ("the machine's time in the zone UTC%+d" % offset if matches else
                   "but the machine's time in the zone UTC%+d was %s to %s" %
                   (offset, moments[0].strftime("%Y-%m-%d %H:%M:%S"),
                    moments[-1].strftime("%H:%M:%S")),)))
    return clock


def message_text(hex_bytes):
    raw = bytes.fromhex(hex_bytes).split(b"\0")[0]
    return " ".join(raw.decode("latin-1").split())


class Run:
    """One emulator run: the walk played, each checkpoint's state and window kept."""

    def __init__(self, paths, display, report, hour):
        self.paths, self.report = paths, report
        launched = time.time()
        self.tz, self.offset = zone_for(hour, launched)
        port = free_port()
        self.emu = Emulator(display, paths.image, paths.file("emulator.log"), port, self.tz,
                            limit=400)
        self.stub = None
        self.launched = launched
        self.port = port
        self.results = {}  # step number: (cartridge state, screenshot or None)
        self.refresh_at = {}  # step number: the refresh its checkpoint was taken in
        self.page = None
        self.watches = []  # (address, callback) to call at stops there, as Stub.watch
        self.session = None

    def session_refresh(self):
        """The vertical blanks begun since power-on, where the program is stopped now."""
        return self.session.refresh
    def close(self):
        if self.stub:
            self.stub.close()
        self.emu.close()

    def checkpoint(self, number, step):
        def take():
            cart = state.read_cartridge(self.stub, self.sym)
            shot = self.emu.screenshot() if step.picture else None
            self.results[number] = (cart, shot)
            self.refresh_at[number] = self.session.refresh
            if number == PAGE_STEP:
                page = self.stub.word(self.sym["frontBuffer"])
                self.page = self.stub.read(page, 256 * 192 * 2)
        return take

    def play(self):
        self.stub = Stub(self.port, 60)
        self.sym = state.symbols(self.paths.elf)
        self.stub.run_to([self.sym["srand"]])
        seed = self.stub.register(0)
        ipc = self.stub.read(state.IPC, 0x20)
        self.clock = check_clock(self.report, seed, ipc, self.offset, self.launched, time.time())

        # The start-up waited for the companion's first heartbeat, which it gives once a
        # vertical blank: the count so far is the refreshes begun since power-on.
        session = self.session = Session(self.stub, self.emu, self.sym,
                          struct.unpack_from("<I", ipc, state.IPC_HEARTBEAT)[0])
        self.descriptions = []  # the refresh of each description, as it is put up
        self.stub.watch(self.sym["showMessage"],
                        lambda _: self.descriptions.append(self.session.refresh))
        for address, on_stop in self.watches:
            self.stub.watch(address, on_stop)
        steps = [walk.Step("wait", label="title page", picture=True),
                 walk.Step("start", label="START on the title page")]
        session.wait()
        self.checkpoint(1, steps[0])()
        session.start()
        round_steps, notes = walk.plan(state.read_cartridge(self.stub, self.sym))
        for note in notes:
            self.report.info("walk", note)
        steps += round_steps

        i, last = 1, None
        while i < len(steps):
            if steps[i].kind == "wait":
                session.wait(after_sample=last)
                self.checkpoint(i + 1, steps[i])()
                i += 1
                continue
            if i > 1:
                session.start()
            segments = [((), 0, self.checkpoint(i + 1, steps[i]))]
            i += 1
            while i < len(steps) and steps[i].kind == "keys":
                s = steps[i]
                segments.append((s.keys, s.samples,
                                 self.checkpoint(i + 1, s) if s.checkpoint else None))
                i += 1
            last = session.round(segments, i < len(steps) and steps[i].kind == "wait")
        self.steps, self.session = steps, session


def compare(run, paths, report):
    steps = run.steps
    out = subprocess.run([paths.probe, "--clock", "%02d:%02d:%02d" % run.clock, "--walk",
                          ",".join(s.probe_text() for s in steps), "--out", paths.out,
                          "--page-step", str(PAGE_STEP)], capture_output=True, text=True)
    if out.returncode != 0:
        raise Failure("the host probe failed: %s" % out.stderr.strip())
    host, host_samples = state.parse_probe(out.stdout)

    state_faults, picture_faults, pictures = [], [], 0
    for number, (cart, shot) in sorted(run.results.items()):
        step = steps[number - 1]
        diffs = state.differences(host[number], cart)
        planned = step.robot
        if planned and cart["robot"][:2] != list(planned):
            diffs.append("robot at (%d, %d), the walk planned (%d, %d)" %
                         (tuple(cart["robot"][:2]) + planned))
        if diffs:
            state_faults.append("step %d (%s): %s" % (number, step.label, "; ".join(diffs[:3])))
        if shot is not None:
            pictures += 1
            host_png = paths.file("step-%d.png" % number)
            host_shot = frames.load_png(host_png)
            if host_shot != shot:
                name = paths.file("emulator-step-%d.png" % number)
                frames.save_png(shot, 384, name)
                picture_faults.append("step %d (%s): %d pixels differ (see %s and %s)" %
                                      (number, step.label,
                                       frames.differing_pixels(host_shot, shot), name, host_png))
            elif number == 1:
                frames.save_png(shot, 384, paths.file("emulator-title.png"))

    report.check(not state_faults, "walk",
                 "%d steps, %d key samples in %d rounds: after each step the records, the grid, "
                 "the message line and the keys the game saw equal the host model's" %
                 (len(steps), len(run.session.arrivals), run.session.rounds)
                 if not state_faults else "; ".join(state_faults[:4]) +
                 (" and %d more" % (len(state_faults) - 4) if len(state_faults) > 4 else ""))
    report.check(not picture_faults, "pictures",
                 "%d of the emulator's window pictures equal the host model's screens after the "
                 "same steps" % pictures if not picture_faults else
                 "; ".join(picture_faults[:4]) +
                 (" and %d more" % (len(picture_faults) - 4) if len(picture_faults) > 4 else ""))
    late = run.session.late_keys()
    report.check(not late, "keys arrive together",
                 "each of the %d key samples saw exactly the keys sent for it" %
                 len(run.session.arrivals) if not late else
                 "; ".join("round %d sample %d saw %s, sent %s" %
                           (r, j, "+".join(state.key_names(seen)) or "none",
                            "+".join(state.key_names(sent)) or "none")
                           for r, j, sent, seen in late[:5]))
    refreshes(run.session.samples, host_samples, report)
    push_cadence(run, report)
    chord_table(run, host, report)
    events(run, host, report)
    shown_page(run, paths, report)
    pacing(run, report)
    replay(run, paths, report)


def refreshes(cart, host, report):
    """The refresh each key sample begins in, counted from power-on, on both sides. The
    cartridge's last stop is at the entry of a sample the host probe never runs to."""
    host_at = {(r, j): (refresh, line) for r, j, refresh, line in host}
    faults, lines = [], []
    for r, j, refresh, line in cart[:-1]:
        h = host_at.get((r, j))
        if h is None:
            faults.append("round %d sample %s: the host model took no such sample" % (r, j))
        elif h[0] != refresh:
            faults.append("round %d sample %s: cartridge refresh %d line %d, host refresh %d "
                          "line %d" % (r, j, refresh, line, h[0], h[1]))
        else:
            lines.append(abs(h[1] - line))
    report.check(not faults, "refreshes",
                 "each of the %d key samples began in the same refresh on both (the lines "
                 "differ by %d at most)" % (len(lines), max(lines, default=0)) if not faults else
                 "; ".join(faults[:4]) +
                 (" and %d more" % (len(faults) - 4) if len(faults) > 4 else ""))


def held_into_a_thing(run):
    """The key samples of round 1 that held a key into a thing (a range), or None."""
    push_at = next((i for i, t in enumerate(run.steps) if t.event == "push"), None)
    if push_at is None:
        return None
    first = sum(s.samples for s in run.steps[2:push_at] if s.kind == "keys")
    return range(first + 1, first + run.steps[push_at].samples + 1)


def push_cadence(run, report):
    """The refreshes between the descriptions a held key brings up."""
    samples = held_into_a_thing(run)
    refreshes = {j: refresh for r, j, refresh, _ in run.session.samples if r == 1}
    if samples is None or samples[0] not in refreshes or samples[-1] not in refreshes:
        return
    held = range(refreshes[samples[0]], refreshes[samples[-1]] + 1)
    bumps = [refresh for refresh in run.descriptions if refresh in held]
    report.info("key repeat", "held into a thing for %d key samples, its description came up "
                "every %s refreshes" % (len(samples), ", ".join(
                    str(b - a) for a, b in zip(bumps, bumps[1:]))))


def key_script(clock, timeline, end):
    """The keys held on the cartridge as a script of refreshes for the headless runner. Keys
    sent while the emulator is stopped are seen from the next start of line 262, which the
    host model's refresh counted from 0 at power-on takes in as the cartridge does."""
    lines = ["clock %02d:%02d:%02d" % clock]
    starts = []
    for refresh, line, keys in timeline:
        if not starts or starts[-1][1] != keys:  # the same keys sent again hold on
            starts.append((refresh if 192 <= line < 262 else refresh + 1, keys))
    for (first, keys), (after, _) in zip(starts, starts[1:] + [(end, ())]):
        if keys and after > first:
            lines.append("%d-%d %s" % (first, after - 1, "+".join(keys)))
    lines.append("end %d" % end)
    return "\n".join(lines) + "\n"


def replay(run, paths, report):
    """The cartridge's keys by refresh, played by the headless runner: after the refresh before
    each checkpoint's the runner's screens must be the emulator's window (the robot's cell, the
    description on the lower screen, the found-kitten pages)."""
    shots = {n: run.refresh_at[n] - 1 for n, (_, shot) in run.results.items() if shot}
    end = max(run.refresh_at.values()) + 1
    script = paths.file("replay.keys")
    with open(script, "w") as f:
        f.write(key_script(run.clock, run.session.timeline, end))
    out = os.path.join(paths.out, "replay")
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith(".png"):
            os.remove(os.path.join(out, name))
    argv = [paths.headless, "--keys", script, "--out", out]
    for refresh in sorted(set(shots.values())):
        argv += ["--shot", str(refresh)]
    done = subprocess.run(argv, capture_output=True, text=True)
    if done.returncode != 0:
        raise Failure("the headless runner failed on %s: %s" % (script, done.stderr.strip()))
    faults = []
    for number, refresh in sorted(shots.items()):
        host_png = os.path.join(out, "refresh-%d.png" % refresh)
        shot = run.results[number][1]
        host_shot = frames.load_png(host_png)
        if host_shot != shot:
            faults.append("step %d (%s), refresh %d: %d pixels differ (see %s)" %
                          (number, run.steps[number - 1].label, refresh,
                           frames.differing_pixels(host_shot, shot), host_png))
    report.check(not faults, "replay by refreshes",
                 "the cartridge's keys by refresh (%s), played by the headless runner, give "
                 "the emulator's %d pictures at the same refreshes" % (script, len(shots))
                 if not faults else "; ".join(faults[:4]) +
                 (" and %d more" % (len(faults) - 4) if len(faults) > 4 else ""))


def chord_table(run, host, report):
    for number, step in enumerate(run.steps, 1):
        if step.event != "chord" or step.picture or number not in run.results:
            continue
        cart = run.results[number][0]
        seen = lambda s: "+".join(state.key_names(s["held"])) or "none"
        report.check(cart["held"] == host[number]["held"] and
                     cart["robot"] == host[number]["robot"],
                     "chord %s" % "+".join(step.keys),
                     "one key sample: the cartridge saw %s and the robot stepped to (%d, %d); "
                     "the host model saw %s, robot to (%d, %d); planned (%d, %d)" %
                     ((seen(cart), cart["robot"][0], cart["robot"][1], seen(host[number]),
                       host[number]["robot"][0], host[number]["robot"][1]) + step.robot))


def events(run, host, report):
    """The descriptions the bumps brought up and the found-kitten sequence, by name."""
    for number, step in enumerate(run.steps, 1):
        if number not in run.results:
            continue
        cart, shot = run.results[number]
        same = cart == host[number] and (shot is None or frames.load_png(
            run.paths.file("step-%d.png" % number)) == shot)
        if step.event == "bump" and step.picture:
            before = run.results.get(number - 2, ({"message": None},))[0]["message"]
            report.check(same and cart["message"] != before,
                         "bump " + step.label.replace(", settled", ""),
                         "the lower screen reads \"%s\"%s" % (message_text(cart["message"]),
                          ", as on the host model" if same else ", not as on the host model"))
        elif step.event == "found":
            report.check(same, "found kitten",
                         "the still page and the picture equal the host model's" if same else
                         "the still page or the picture differs from the host model's")
        elif step.event == "next round":
            report.check(same, "next round", "placed and drawn as on the host model" if same
                         else "differs from the host model's")


def shown_page(run, paths, report):
    with open(paths.file("page-%d.bin" % PAGE_STEP), "rb") as f:
        host_raw = f.read()
    cart_raw = run.page or b""
    frames.save_png(frames.page_to_rgb(cart_raw), 192, paths.file("emulator-page.png"))
    differing = sum(1 for i in range(0, len(host_raw), 2) if host_raw[i:i + 2] != cart_raw[i:i + 2])
    report.check(len(cart_raw) == len(host_raw) and differing == 0, "shown page",
                 "frontBuffer (256 x 192, 16-bit) at the round's first frames equals the host "
                 "model's" if not differing else "%d of 49152 pixels differ" % differing)


def pacing(run, report):
    """The companion counts vertical blanks: its heartbeat at each key sample of the first round
    gives the refreshes per game frame."""
    beats = run.session.beats
    steps = [b - a for a, b in zip(beats, beats[1:])]
    counts = {n: steps.count(n) for n in sorted(set(steps))}
    report.info("frame pacing", "display refreshes per game frame over %d frames: %s" %
                (len(steps), ", ".join("%d: %d times" % kv for kv in counts.items())))


def arguments(program, args, usage_extra=""):
    """(paths, hour) from BUILD_CART_DIR HOST_BUILD_DIR [--hour H], the output directory made;
    None once the usage or what is missing has been printed."""
    hour = 21
    if len(args) == 4 and args[2] == "--hour" and args[3].isdigit() and int(args[3]) < 24:
        hour = int(args[3])
    elif len(args) != 2:
        print("usage: %s BUILD_CART_DIR HOST_BUILD_DIR [--hour 0..23]%s" % (program, usage_extra),
              file=sys.stderr)
        return None
    # A session at another hour keeps its pictures and logs apart.
    paths = Paths(args[0], args[1], "" if len(args) == 2 else "-%02d" % hour)
    gone = paths.missing()
    if gone:
        print("%s: missing %s" % (os.path.basename(program), ", ".join(gone)), file=sys.stderr)
        return None
    os.makedirs(paths.out, exist_ok=True)
    return paths, hour


def main(argv):
    parsed = arguments(argv[0], argv[1:])
    if parsed is None:
        return 2
    paths, hour = parsed
    for name in os.listdir(paths.out):
        if name.endswith((".png", ".bin", ".log")):
            os.remove(paths.file(name))

    # A termination request unwinds like an error, so every process started is ended.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    report = Report()
    started = time.monotonic()
    display = Display(limit=600)
    try:
        run = Run(paths, display, report, hour)
        try:
            run.play()
        finally:
            run.close()
        compare(run, paths, report)
    except Failure as e:
        report.fail("emulator", str(e))
    finally:
        display.close()
    report.info("time", "%.1f s" % (time.monotonic() - started))
    print("emulator checks: %s (pictures and logs in %s)" %
          ("all passed" if not report.failed else "%d failed" % report.failed, paths.out))
    return 1 if report.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
