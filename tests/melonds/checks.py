#!/usr/bin/env python3
"""The cartridge image in a second emulator, melonDS (runner.mjs), held against the host model.

    checks.py BUILD_CART_DIR HOST_BUILD_DIR --walks
    checks.py BUILD_CART_DIR HOST_BUILD_DIR --clock HH:MM:SS

--walks plays the golden walks (the key scripts of tests/golden and tests/data) in melonDS and on
the host (melonds-host-trace), each in its own process at once. --clock plays a closed-loop
session from power-on at that time of day (session.py): the title page, START, a held
direction, then the desmume checks' walk planned from the round as the cartridge laid it out in
melonDS (bumps, a long push into a thing, the kitten, its picture, START into round 2); the
keys it held, refresh by refresh, are then played on the host as a key script.

Either way both sides give a trace, a line a refresh (the page shown, a digest of each screen;
melonDS widens five bits to eight its own way: the digests are of the top five bits), and the
checks hold them together with the known differences of KNOWN below and nothing else
(timing.py):
- the frames: every game frame (from one flip of the playfield to the next) spans the host's
  refreshes for its kind, plus its known extra;
- the pictures at rest: the same, in the same order, each shown the known lags later (a picture
  that goes wrong is written out as PNG, from both);
- the known differences: each that a run meets measured as KNOWN says, none stale;
- in a session, that a held direction steps the robot every 10 refreshes on both.

Pictures and traces go to BUILD_CART_DIR/melonds-checks-NAME. Exit code 0 when every check
passed, 1 when one failed, 2 when something needed is missing or an argument is wrong.
"""
import concurrent.futures
import os
import re
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(1, os.path.join(SOURCE, "tests", "emulator"))

from report import Report  # noqa: E402  (the desmume checks' report)
import loop  # noqa: E402
import timing  # noqa: E402
import traces  # noqa: E402

WALKS = [os.path.join(SOURCE, "tests", "golden", "whole-game.keys"),
         os.path.join(SOURCE, "tests", "golden", "start.keys"),
         os.path.join(SOURCE, "tests", "data", "walk.keys"),
         os.path.join(SOURCE, "tests", "data", "find-kitten.keys"),
         os.path.join(HERE, "single-refresh.keys")]
TOOLS = ["node", "arm-none-eabi-nm", "timeout"]
# The known differences of melonDS's timing from the host's (and desmume's): the refreshes an
# event takes there beyond the host's. The cartridge's frame that draws the page twice (a
# description's showMessage redraws the field before the frame's own drawing) and its start-up
# up to the title page store more to VRAM than fits the refreshes the host gives them: melonDS
# charges VRAM stores closer to the hardware's cost (desmume and the host model charge less).
# Measured on the -O2 cartridge: the title page flips at refresh 4 in melonDS, at 2 on the host;
# a frame putting up a description spans 3 refreshes, 2 on the host; the first frame of a round
# laid out after the found-kitten picture (the console set up again before it) flips a refresh
# later. Each entry is checked to occur: one that stops occurring fails the check, to be removed.
KNOWN = {
    "the title page": 2,
    "a frame putting up a description": 1,
    "a round laid out after the found-kitten picture": 1,
}
RUN_LIMIT = 600  # seconds a runner may take before it is killed: a bound, never a measure


class Paths:
    def __init__(self, cart_dir, host_dir, name):
        self.image = os.path.join(cart_dir, "plinthwaveorchid.nds")
        self.elf = os.path.join(cart_dir, "arm9.elf")
        self.runner = os.path.join(HERE, "runner.mjs")
        self.host_trace = os.path.join(host_dir, "tests", "melonds", "melonds-host-trace")
        self.headless = os.path.join(host_dir, "plinthwaveorchid-headless")
        self.core = os.path.join(HERE, "core", "melonds_libretro.wasm")
        self.out = os.path.join(cart_dir, "melonds-checks-" + name)

    def missing(self):
        gone = [f for f in (self.image, self.elf, self.host_trace, self.headless) if
                not os.path.isfile(f)]
        if not os.path.isfile(self.core):
            gone.append(self.core + " (scripts/setup.sh test installs it)")
        return gone + [t for t in TOOLS if shutil.which(t) is None]

    def file(self, name):
        return os.path.join(self.out, name)


def run(argv, what):
    """Runs a program to its end within RUN_LIMIT; its standard output."""
    done = subprocess.run(["timeout", "-s", "KILL", str(RUN_LIMIT)] + argv, capture_output=True,
                          text=True)
    if done.returncode != 0:
        raise traces.Failure("%s failed (exit %d): %s" % (what, done.returncode,
                                                         done.stderr.strip()[:400]))
    return done.stdout


def melonds_trace(paths, script, name, shots=()):
    out = paths.file(name + ".melonds.trace")
    argv = ["node", paths.runner, "--image", paths.image, "--elf", paths.elf, "--keys", script,
            "--trace", out, "--out", paths.out]
    for s in shots:
        argv += ["--shot", str(s)]
    run(argv, "melonDS on %s" % os.path.basename(script))
    return traces.load(out)


def host_trace(paths, script, name):
    text = run([paths.host_trace, script], "the host on %s" % os.path.basename(script))
    with open(paths.file(name + ".host.trace"), "w") as f:
        f.write(text)
    return traces.parse(text)


def pictures_of_differences(paths, script, pairs):
    """Both sides' pictures of (melonDS refresh, host refresh) pairs, as PNG; their names."""
    if not pairs:
        return []
    for side, refreshes, argv in (
            ("melonds", [m for m, _ in pairs], ["node", paths.runner, "--image", paths.image,
                                                "--elf", paths.elf]),
            ("host", [h for _, h in pairs], [paths.headless])):
        os.makedirs(paths.file(side), exist_ok=True)
        shots = [w for r in refreshes for w in ("--shot", str(r))]
        run(argv + ["--out", paths.file(side), "--keys", script] + shots,
            "%s's pictures" % side)
    return [paths.file("%s/refresh-%d.png" % (side, r)) for m, h in pairs
            for side, r in (("melonds", m), ("host", h))]


def compare(report, paths, script, name, melonds, host, closed_loop):
    """The frames and the pictures at rest of one run, melonDS against the host, with the known
    differences of KNOWN and nothing else."""
    held = timing.Held(KNOWN, closed_loop)
    keys = timing.script_keys(script)
    wrong = held.frames(melonds, host, keys)
    report.check(not wrong, "%s: frames" % name,
                 "every game frame spans the host's refreshes for its kind, plus its known extra "
                 "(%d flips in melonDS, %d on the host)" % (len(traces.flips(melonds)),
                                                            len(traces.flips(host)))
                 if not wrong else "; ".join(wrong))
    wrong, pairs = held.pictures(melonds, host, keys)
    shown = pictures_of_differences(paths, script, pairs)
    report.check(not wrong, "%s: pictures" % name,
                 "the same %d pictures at rest in the same order, each at the host's refresh plus "
                 "the known lags" % len(timing.pictures(host)) if not wrong else
                 "%s (see %s)" % ("; ".join(wrong[:4]), ", ".join(shown)))
    stale = held.stale()
    report.check(not stale, "%s: known differences" % name,
                 "known: %s" % held.summary() if not stale else
                 "a known difference no longer occurs: remove it from KNOWN in checks.py: %s" %
                 ", ".join(stale))


def walks(report, paths):
    names = [os.path.splitext(os.path.basename(w))[0] for w in WALKS]
    with concurrent.futures.ThreadPoolExecutor(len(WALKS)) as pool:
        mel = [pool.submit(melonds_trace, paths, w, n) for w, n in zip(WALKS, names)]
        host = [host_trace(paths, w, n) for w, n in zip(WALKS, names)]
        for w, n, m, h in zip(WALKS, names, mel, host):
            compare(report, paths, w, n, m.result(), h, closed_loop=False)


def closed_loop(report, paths, clock):
    played = loop.play(report, paths, clock)
    with open(paths.file("session.melonds.trace"), "w") as f:
        f.writelines("%d %x %s %s\n" % ((r,) + line) for r, line in enumerate(played.trace))
    script = paths.file("session.keys")
    with open(script, "w") as f:
        f.write(played.key_script())
    with concurrent.futures.ThreadPoolExecutor(1) as pool:
        again = pool.submit(melonds_trace, paths, script, "replay")
        host = host_trace(paths, script, "session")
        compare(report, paths, script, "session at %s" % clock, played.trace, host,
                closed_loop=True)
        first = next((r for r, (a, b) in enumerate(zip(again.result(), played.trace)) if a != b),
                     None)
    report.check(first is None and len(again.result()) == len(played.trace), "replay in melonDS",
                 "the session's keys as a script, played by the runner at once, give the same "
                 "%d refreshes" % len(played.trace) if first is None else
                 "the session's keys as a script give another trace from refresh %s" % first)
    for side, lines in (("melonDS", played.trace), ("host", host)):
        steps = traces.changes(lines, 1, *played.held_walk)
        gaps = [b - a for a, b in zip(steps, steps[1:])]
        report.check(len(steps) == loop.HELD_STEPS and set(gaps[1:]) == {10},
                     "held direction on the %s" % side,
                     "%s held from refresh %d: the upper screen changed at refreshes %s, the "
                     "robot's %d steps (after the first repeat's delay, one every 10 refreshes)"
                     % (played.held_key, played.held_walk[0], steps, loop.HELD_STEPS))


def arguments(argv):
    if len(argv) == 3 and argv[2] == "--walks":
        return argv[0], argv[1], "walks", None
    if len(argv) == 4 and argv[2] == "--clock" and re.fullmatch(
            r"([01]\d|2[0-3]):[0-5]\d:[0-5]\d", argv[3]):
        return argv[0], argv[1], argv[3].replace(":", ""), argv[3]
    return None


def main(argv):
    parsed = arguments(argv[1:])
    if parsed is None:
        print("usage: checks.py BUILD_CART_DIR HOST_BUILD_DIR --walks | --clock HH:MM:SS",
              file=sys.stderr)
        return 2
    cart_dir, host_dir, name, clock = parsed
    paths = Paths(cart_dir, host_dir, name)
    gone = paths.missing()
    if gone:
        print("checks.py: missing %s" % ", ".join(gone), file=sys.stderr)
        return 2
    shutil.rmtree(paths.out, ignore_errors=True)
    os.makedirs(paths.out)
    # A termination request unwinds like an error, so every process started is ended.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    report = Report()
    started = time.monotonic()
    try:
        if clock is None:
            walks(report, paths)
        else:
            closed_loop(report, paths, clock)
    except traces.Failure as e:
        report.fail("melonDS", str(e))
    return report.close("melonDS checks", paths.out, started)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
