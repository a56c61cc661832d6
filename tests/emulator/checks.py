#!/usr/bin/env python3
"""End-to-end checks of the cartridge image in the emulator.

    checks.py BUILD_CART_DIR HOST_BUILD_DIR

1. Play: the image boots to the title page, pixel for pixel as the host model draws it; START
   leads to the first round, whose screens match the host model's for one clock second at boot
   (the emulator's clock follows the machine's); a D-pad key and A each move the robot one cell,
   and the screens after each move match the host model given the same moves.
2. Same program on both: through the emulator's ARM9 debugger stub, the clock the program seeded
   its generator with, the companion's published clock, buttons and heartbeat, and at the second
   frame of the first round the records, the grid, the message line and the shown page, all
   compared with the host model run at the same clock. The display refreshes per game frame
   are measured with the companion's heartbeat.

Pictures and logs go to BUILD_CART_DIR/emulator-checks. Exit code 0 when every check passed,
1 when one failed, 2 when something needed is missing.
"""
import os
import signal
import subprocess
import sys

import play
import same_program
from emulator import Display, Failure
from report import Paths, Report


def main(argv):
    if len(argv) != 3:
        print("usage: %s BUILD_CART_DIR HOST_BUILD_DIR" % argv[0], file=sys.stderr)
        return 2
    paths = Paths(argv[1], argv[2])
    gone = paths.missing()
    if gone:
        print("emulator checks: missing %s" % ", ".join(gone), file=sys.stderr)
        return 2
    os.makedirs(paths.out, exist_ok=True)
    subprocess.run([paths.headless, "--refreshes", "30", "--out", paths.out], check=True,
                   stdout=subprocess.DEVNULL)
    os.replace(paths.file("refresh-29.png"), paths.file("host-title.png"))

    # A termination request unwinds like an error, so every process started is ended.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    report = Report()
    display = Display(limit=600)
    try:
        for stage in (play.play, same_program.same_program):
            try:
                stage(paths, display, report)
            except Failure as e:
                report.fail(stage.__name__, str(e))
    finally:
        display.close()
    print("emulator checks: %s (pictures and logs in %s)" %
          ("all passed" if not report.failed else "%d failed" % report.failed, paths.out))
    return 1 if report.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
