#!/usr/bin/env python3
"""The host probe's command line: each bad argument or walk gets its message and exit code, and
a good walk counts key samples as the emulator checks do.

    probe_arguments.py PROBE
"""
import subprocess
import sys
import tempfile

CLOCK = ["--clock", "12:00:00"]
# (arguments, exit code, what the message says)
BAD = [
    ([], 2, "--clock is required"),
    (["--clock"], 2, "--clock needs a value"),
    (["--clock", "25:00:00", "--walk", "wait"], 2, "--clock wants HH:MM:SS, got '25:00:00'"),
    (CLOCK, 2, "--walk is required"),
    (CLOCK + ["--walk", ""], 2, "--walk: no steps"),
    (CLOCK + ["--walk", "jump"], 2, "step 'jump' is not wait, start or KEYS*N"),
    (CLOCK + ["--walk", "RIGHT*0"], 2, "wants a count of 1 to 10000"),
    (CLOCK + ["--walk", "RIGHT*10001"], 2, "wants a count of 1 to 10000"),
    (CLOCK + ["--walk", "RIGHT+Q*1"], 2, "unknown key 'Q' in step 'RIGHT+Q*1'"),
    (CLOCK + ["--walk", "\x1b[2J*1"], 2, "unknown key '\\x1b[2J'"),
    (CLOCK + ["--walk", "wait", "--page-step", "1"], 2, "--page-step needs --out"),
    (CLOCK + ["--walk", "wait", "--frames", "3"], 2, "unknown argument '--frames'"),
    (CLOCK + ["--walk", "RIGHT*1"], 1, "step 1: keys given outside a round"),
    # A round never ends without the kitten: the wait for the next page runs out.
    (CLOCK + ["--walk", "wait,start,wait"], 1, "step 3: no key sample of the kind it waits for"),
]


def main(probe):
    failed = 0
    for args, code, message in BAD:
        run = subprocess.run([probe] + args, capture_output=True, text=True, timeout=60)
        if run.returncode != code or message not in run.stderr:
            failed += 1
            print("FAIL %r: exit %d, stderr %r (wanted exit %d and %r)" %
                  (args, run.returncode, run.stderr, code, message))

    # The title page's sample, START seen by the round's first sample, then two quiet samples
    # and a press of RIGHT seen by one.
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([probe] + CLOCK + ["--walk", "wait,start,-*2,RIGHT*1", "--out", out,
                                                "--page-step", "3"],
                             capture_output=True, text=True, timeout=60)
        held = [line for line in run.stdout.splitlines() if line.startswith("held")]
        robots = [line for line in run.stdout.splitlines() if line.startswith("robot")]
        moved = len(robots) == 4 and int(robots[3].split()[1]) == int(robots[2].split()[1]) + 1
        if run.returncode != 0 or held != ["held 0", "held 8", "held 0", "held 16"] or not moved:
            failed += 1
            print("FAIL a good walk: exit %d, %s, %s" % (run.returncode, held, robots))
    print("probe arguments: %d of %d cases failed" % (failed, len(BAD) + 1))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
