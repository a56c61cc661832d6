#!/usr/bin/env python3
"""Where the cartridge's time goes in the emulator: the walk of the checks played with a
breakpoint after each drawing step of a frame, the line (VCOUNT) read at each, and the
vertical blanks counted by the interrupt dispatcher's entries.

    measure.py BUILD_CART_DIR HOST_BUILD_DIR [--hour H] [--trace]

Prints, for each kind of step, the lines it took (each reading is good to a line, 2130 bus
cycles), and with --trace every stop. Exit code 0, or 2 when something needed is missing."""
import re
import subprocess
import sys

import checks
from emulator import Display, Failure
from report import Report

LINES, VISIBLE = 263, 192
# The calls of the frame's drawing whose returns are timed, in the order they come.
FRAME_CALLS = ("_Z10pgFillvramm", "_Z11gradientBoxiiii.part.0", "_Z7pgPrintmmmPKc", "iprintf",
               "_Z10draw_robotv", "_Z11draw_kittenv")
NAMES = {"_Z10pgFillvramm": "page fill", "_Z11gradientBoxiiii.part.0": "gradient bar",
         "_Z7pgPrintmmmPKc": "header text", "iprintf": "console line",
         "_Z10draw_robotv": "robot", "_Z11draw_kittenv": "kitten"}


def returns_in(elf, function):
    """(address after the call, callee) for each call in `function`, from its disassembly."""
    out = subprocess.run(["arm-none-eabi-objdump", "-d", elf], capture_output=True, text=True,
                         check=True).stdout
    body = out.split("<%s>:\n" % function, 1)[1].split("\n\n", 1)[0]
    calls = []
    for line in body.splitlines():
        m = re.match(r"\s*([0-9a-f]+):\s+[0-9a-f]+\s+bl?\s+[0-9a-f]+ <([^>]+)>", line)
        if m and m.group(2) != function and not m.group(2).startswith(function + "+"):
            calls.append((int(m.group(1), 16) + 4, m.group(2)))
    return calls


def symbol_table(elf):
    out = subprocess.run(["arm-none-eabi-nm", elf], capture_output=True, text=True,
                         check=True).stdout
    return {w[2]: int(w[0], 16) for w in (l.split() for l in out.splitlines()) if len(w) == 3}


def absolute(refresh, line):
    """Lines since the vertical blank that began refresh 0."""
    return refresh * LINES + (line - VISIBLE) % LINES


def main(argv):
    trace = "--trace" in argv[1:]
    parsed = checks.arguments(argv[0], [a for a in argv[1:] if a != "--trace"], " [--trace]")
    if parsed is None:
        return 2
    paths, hour = parsed
    table = symbol_table(paths.elf)
    points = [(table["_Z15draw_gamescreenv"], "frame drawing")]
    points += [(a, NAMES[c]) for a, c in returns_in(paths.elf, "_Z15draw_gamescreenv")
               if c in NAMES]
    points += [(table[s], label) for s, label in (
        ("_Z7pgWaitVv", "wait for line 192"), ("_Z12pgScreenFlipv", "flip"),
        ("_Z11showMessagePKc", "description"), ("_Z11foundCinemav", "found kitten"),
        ("_Z12instructionsv", "title page"), ("_Z11objectsInitv", "round placed"),
        ("_Z7dmaCopyPKvPvm", "DMA"), ("_Z13pgConsoleInitv", "console set-up"))]

    display = Display(limit=600)
    stops = []
    try:
        run = checks.Run(paths, display, Report(), hour)
        for address, label in points:
            run.watches.append((address, lambda _, l=label: stops.append(
                (l, run.session_refresh(), run.stub.vcount()))))
        try:
            run.play()
        finally:
            run.close()
    except Failure as e:
        print("measure: %s" % e, file=sys.stderr)
        return 1
    finally:
        display.close()

    if trace:
        for label, refresh, line in stops:
            print("%-20s refresh %4d line %3d" % (label, refresh, line))
    spans = {}
    for (a, ra, la), (b, rb, lb) in zip(stops, stops[1:]):
        spans.setdefault((a, b), []).append(absolute(rb, lb) - absolute(ra, la))
    for (a, b), lines in sorted(spans.items(), key=lambda kv: -len(kv[1])):
        print("%-20s to %-20s %4d times: %s lines" % (a, b, len(lines), ", ".join(
            "%d x%d" % (n, lines.count(n)) for n in sorted(set(lines)))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
