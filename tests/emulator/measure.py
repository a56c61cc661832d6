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
# The calls of the frame's drawing whose returns are timed, by callee; a callee called from more
# than one place is named by the place, in the order they come (the robot, the kitten, then
# every one of the things from one call in a loop).
FRAME_CALLS = {"_Z10pgFillvramm": ["page fill"], "_Z9pgPutLinemmmmm": ["gradient line"],
               "_Z7pgPrintmmmPKc": ["header text", "robot", "kitten", "thing"],
               "iprintf": ["console line"]}


def disassembly(elf):
    return subprocess.run(["arm-none-eabi-objdump", "-d", elf], capture_output=True, text=True,
                          check=True).stdout


def calls_in(text, function=None):
    """(address after the call, callee) for each call in `function` (in every function when
    None), from the disassembly `text`."""
    body = text if function is None else text.split("<%s>:\n" % function, 1)[1].split(
        "\n\n", 1)[0]
    calls = []
    for line in body.splitlines():
        m = re.match(r"\s*([0-9a-f]+):\s+[0-9a-f]+\s+bl\s+[0-9a-f]+ <([^>+]+)>", line)
        if m and m.group(2) != function:
            calls.append((int(m.group(1), 16) + 4, m.group(2)))
    return calls


def flip_point(text):
    """Where pgScreenFlipV flips, its wait for line 193 over: the instruction after its last
    branch back."""
    body = text.split("<_Z13pgScreenFlipVv>:\n", 1)[1].split("\n\n", 1)[0]
    lines = [re.match(r"\s*([0-9a-f]+):\s+[0-9a-f]+\s+(\S+)\s+([0-9a-f]+)?", l)
             for l in body.splitlines()]
    lines = [m for m in lines if m]
    back = max(i for i, m in enumerate(lines) if m.group(2).startswith("b") and m.group(3)
               and int(m.group(3), 16) < int(m.group(1), 16))
    return int(lines[back + 1].group(1), 16)


def frame_points(text):
    """The returns of the frame's drawing calls, each with its label."""
    seen = {}
    points = []
    for address, callee in calls_in(text, "_Z15draw_gamescreenv"):
        labels = FRAME_CALLS.get(callee)
        if labels:
            n = seen.get(callee, 0)
            seen[callee] = n + 1
            points.append((address, labels[min(n, len(labels) - 1)]))
    return points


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
    text = disassembly(paths.elf)
    points = [(table["_Z15draw_gamescreenv"], "frame drawing")] + frame_points(text)
    # The work of a frame ends where it starts to wait for line 192; the flip follows the wait.
    # A build for size keeps the flip a call of its own.
    flip = table.get("_Z12pgScreenFlipv")
    points.append((flip if flip is not None else flip_point(text), "flip"))
    points += [(table[s], label) for s, label in (
        ("_Z7pgWaitVv", "wait for line 192"), ("_Z13pgScreenFlipVv", "wait for line 192"),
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
        samples = [(r, label, refresh, line) for r, label, refresh, line in run.session.samples]
        held = checks.held_into_a_thing(run) or range(0)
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
    print()
    print_frames(samples, stops, held)
    return 0


def frame_kind(labels, first_of_round, round_number, key_held):
    if first_of_round:
        return "first frame of round %d" % round_number
    if "found kitten" in labels:
        return "finds the kitten"
    if "description" in labels:
        return "bump, key held" if key_held else "bump"
    return "plain"


def print_frames(samples, stops, held):
    """Each kind of frame of a round: its lines of work from its key sample to the wait for line
    192, and how far that end lies from the line 192 that decides the frame's refreshes (ahead of
    it, and past the one before when the work crossed one). `held`: the samples of round 1 that
    held a key into a thing."""
    timed = [(absolute(r, l), label) for label, r, l in stops]
    kinds = {}
    for (rnd, j, refresh, line), nxt in zip(samples, samples[1:] + [None]):
        if j == "wait":
            continue
        start = absolute(refresh, line)
        until = absolute(nxt[2], nxt[3]) if nxt else None
        between = [(t, label) for t, label in timed if t >= start and (until is None or t < until)]
        ends = [t for t, label in between if label == "wait for line 192"]
        if not ends or until is None:
            continue
        work = ends[0] - start
        # The sample is taken just after line 192; the work ends `into` lines past the last line
        # 192 it reached.
        into = (work + (line - VISIBLE) % LINES) % LINES
        kind = frame_kind([label for _, label in between], j == 0, rnd, rnd == 1 and j in held)
        kinds.setdefault(kind, []).append((work, into, nxt[2] - refresh, rnd, j, refresh, line))
    print("%-24s %5s  %-12s %-11s %-9s %s" % ("kind of frame", "times", "lines of work",
                                              "refreshes", "ahead", "past the one before"))
    for kind, frames in kinds.items():
        works = sorted(f[0] for f in frames)
        spans = sorted(set(f[2] for f in frames))
        ahead = min(LINES - f[1] for f in frames)
        crossed = [f[1] for f in frames if f[0] + (f[6] - VISIBLE) % LINES >= LINES]
        print("%-24s %5d  %-12s %-11s %-9d %s" % (
            kind, len(frames), "%d-%d" % (works[0], works[-1]), ",".join(map(str, spans)), ahead,
            min(crossed) if crossed else "-"))
        first = frames[0]
        print("    first: round %d sample %s at refresh %d line %d" % first[3:])
    # The pages drawn outside a round's frames: from their start to their wait for line 192.
    for (t, label), rest in ((stop, timed[i + 1:]) for i, stop in enumerate(timed)):
        if label not in ("title page", "found kitten"):
            continue
        end = next((u for u, l in rest if l == "wait for line 192"), None)
        if end is not None:
            crossed = end // LINES > t // LINES
            print("%-24s %5d  %-12d ends at line %d: %d ahead of line 192%s" % (
                label, 1, end - t, (end % LINES + VISIBLE) % LINES, LINES - end % LINES,
                ", %d past the one before" % (end % LINES) if crossed else ""))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
