"""The same-program check: through the emulator's ARM9 debugger stub, the game's state and shown
page compared with the host model's at the clock the program seeded its generator with, the
companion's published clock compared with the machine's, and the frame pacing measured."""
import datetime
import os
import subprocess
import time

import debugger
import frames
import play
import state
from emulator import Emulator, end_process, free_port, start_logged


def wait_listening(port, seconds):
    """True once something listens on TCP `port` (read from /proc, without connecting)."""
    deadline = time.monotonic() + seconds
    wanted = ":%04X" % port
    while time.monotonic() < deadline:
        for table in ("/proc/net/tcp", "/proc/net/tcp6"):
            try:
                with open(table) as f:
                    rows = [line.split() for line in f.readlines()[1:]]
            except OSError:
                continue
            if any(r[1].endswith(wanted) and r[3] == "0A" for r in rows):
                return True
        time.sleep(0.1)
    return False


def same_program(paths, display, report):
    folder = paths.file("gdb")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    port = free_port()
    frame_count = 12
    commands = os.path.join(folder, "commands.gdb")
    with open(commands, "w") as f:
        f.write(debugger.script(port, folder, frame_count))
    launched = time.time()
    emu = Emulator(display, paths.image, paths.file("emulator-gdb.log"), gdb_port=port,
                   limit=120)
    gdb = None
    try:
        if not wait_listening(port, 15):
            report.fail("debugger", "the emulator's stub does not listen on port %d" % port)
            return
        output_path = os.path.join(folder, "gdb.out")
        gdb = start_logged(["gdb-multiarch", "-batch", "-nx", "-x", commands, paths.elf],
                        output_path, limit=90)
        title = frames.load_png(paths.file("host-title.png"))
        matched, _ = emu.wait_for_screens(title, 30)
        if not report.check(matched, "title page under the debugger",
                            "shown" if matched else "not shown within 30 s"):
            return
        emu.press("Return", play.START_HOLD)
        try:
            gdb.wait(timeout=60)
        except subprocess.TimeoutExpired:
            report.fail("debugger", "gdb did not finish within 60 s (see %s)" % output_path)
            return
        with open(output_path, errors="replace") as f:
            seed, hits = debugger.parse(f.read())
        if not report.check(seed is not None and len(hits) == frame_count, "debugger",
                            "stopped at srand and at %d frames" % len(hits)):
            return
        compare_with_host(paths, folder, seed, launched, report)
        pacing(hits, report)
    finally:
        end_process(gdb)
        emu.close()


def compare_with_host(paths, folder, seed, launched, report):
    with open(os.path.join(folder, "ipc-seed.bin"), "rb") as f:
        ipc = f.read()
    clock = state.clock_of(ipc)
    year, month, day, weekday = state.date_of(ipc)
    report.check(seed == clock[0] << 16 | clock[1] << 8 | clock[2], "seed",
                 "srand(0x%06x) from the companion's clock %02d:%02d:%02d" % ((seed,) + clock))
    # The emulator's clock follows the machine's: the companion must publish that time.
    published = (2000 + year, month, day) + clock
    near = state.clock_candidates(launched - 5, launched + 10)
    local = datetime.datetime.fromtimestamp(launched)
    utc = datetime.datetime.fromtimestamp(launched, datetime.timezone.utc)
    today = {(m.year, m.month, m.day) for m in (local, utc)}
    matches = clock in near and published[:3] in today
    report.check(matches, "companion clock",
                 "20%02d-%02d-%02d (weekday %d) %02d:%02d:%02d, %s" %
                 ((year, month, day, weekday) + clock +
                  ("the machine's time at boot" if matches else "but the machine's time at boot "
                   "was %s local, %s UTC" % (local.strftime("%Y-%m-%d %H:%M:%S"),
                                             utc.strftime("%Y-%m-%d %H:%M:%S")),)))

    host_page = os.path.join(folder, "host-page.bin")
    host = state.run_probe(paths.probe, clock, page=host_page)
    cart = state.from_dumps(folder, clock)
    diffs = state.differences(host, cart)
    report.check(not diffs, "state at the second frame",
                 "robot, kitten, bogus[0..19], screen, screenMessage and the companion's "
                 "buttons equal the host model's" if not diffs else
                 "; ".join(diffs[:5]) + ("; and %d more" % (len(diffs) - 5) if len(diffs) > 5
                                         else ""))

    with open(host_page, "rb") as f:
        host_raw = f.read()
    with open(os.path.join(folder, "page.bin"), "rb") as f:
        cart_raw = f.read()
    frames.save_png(frames.page_to_rgb(cart_raw), 192, os.path.join(folder, "page.png"))
    frames.save_png(frames.page_to_rgb(host_raw), 192, os.path.join(folder, "host-page.png"))
    differing = sum(1 for i in range(0, len(host_raw), 2) if host_raw[i:i + 2] != cart_raw[i:i + 2])
    report.check(len(cart_raw) == len(host_raw) and differing == 0, "shown page",
                 "frontBuffer (256 x 192, 16-bit) equals the host model's" if not differing else
                 "%d of 49152 pixels differ (see %s)" % (differing, folder))


def pacing(hits, report):
    """The companion counts vertical blanks; the heartbeat read at each entry of draw_gamescreen
    gives the refreshes per game frame. The first frame of a round starts wherever the title
    page left off, so the count starts at the second."""
    beats = [h[1] for h in hits[1:]]
    steps = [b - a for a, b in zip(beats, beats[1:])]
    report.info("frame pacing", "display refreshes per game frame (frames 2 to %d): %s; VCOUNT "
                "at each entry of draw_gamescreen: %s" %
                (len(hits), " ".join(map(str, steps)), " ".join(str(h[2]) for h in hits[1:])))
