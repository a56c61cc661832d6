"""The play check: title page, first round and moves, each compared pixel for pixel with the
host model (the emulator's clock follows the machine's, so the round is the host model's for a
clock second near the boot)."""
import time

import frames
import state
from emulator import Emulator

KEY_OF = {"RIGHT": "Right", "LEFT": "Left", "UP": "Up", "DOWN": "Down", "A": "x"}
STEP = {"RIGHT": (1, 0), "LEFT": (-1, 0), "UP": (0, -1), "DOWN": (0, 1), "A": (1, 0)}
START_HOLD, MOVE_HOLD = 0.3, 0.1  # seconds; a move key is released before it can repeat


def plan_moves(grid_state):
    """Keys that walk the robot over free cells only: a step and back on each axis where one is
    free (so each D-pad key is pressed if it can be), then the fewest D-pad steps to a cell from
    which A (a step right) is free too, and A. Empty when the robot is walled in."""
    robot = tuple(grid_state["robot"][:2])
    grid = grid_state["screen"]

    def free(cell):
        x, y = cell
        inside = 0 <= x < state.FIELD_W and 0 <= y < state.FIELD_H
        return inside and (cell == robot or grid[x * state.FIELD_H + y] == -1)

    def step(cell, key):
        return (cell[0] + STEP[key][0], cell[1] + STEP[key][1])

    moves = []
    for axis in ((("UP", "DOWN"), ("DOWN", "UP")), (("LEFT", "RIGHT"), ("RIGHT", "LEFT"))):
        there_and_back = next((pair for pair in axis if free(step(robot, pair[0]))), None)
        moves += there_and_back or []

    if free(step(robot, "A")):
        return moves + ["A"]
    paths = {robot: []}
    queue = [robot]
    for cell in queue:
        for key in ("RIGHT", "LEFT", "UP", "DOWN"):
            next_cell = step(cell, key)
            if next_cell in paths or not free(next_cell):
                continue
            paths[next_cell] = paths[cell] + [key]
            if free(step(next_cell, "A")):
                return moves + paths[next_cell] + ["A"]
            queue.append(next_cell)
    return moves


def play(paths, display, report):
    title = frames.load_png(paths.file("host-title.png"))
    launched = time.time()
    emu = Emulator(display, paths.image, paths.file("emulator-play.log"), limit=90)
    try:
        matched, shot = emu.wait_for_screens(title, 20)
        frames.save_png(shot, 384, paths.file("play-title.png"))
        if not report.check(matched, "title page",
                            "both screens equal the host model's title page" if matched else
                            "%d pixels differ from the host model's title page (see %s)" %
                            (frames.differing_pixels(shot, title),
                             paths.file("play-title.png"))):
            return
        emu.press("Return", START_HOLD)
        time.sleep(1.0)
        shot = emu.screenshot()
        frames.save_png(shot, 384, paths.file("play-round.png"))

        # The header bar is the same in every round: rows 0 to 7 of any host round will do.
        clock, best, header = None, None, None
        for candidate in state.clock_candidates(launched - 2, time.time()):
            png = paths.file("host-round.png")
            state.run_probe(paths.probe, candidate, png=png)
            host_shot = frames.load_png(png)
            header = header or host_shot[:frames.WIDTH * 8 * 3]
            if host_shot == shot:
                clock = candidate
                break
            diff = frames.differing_pixels(host_shot, shot)
            if best is None or diff < best[0]:
                best = (diff, candidate)
        report.check(header == shot[:frames.WIDTH * 8 * 3], "header bar",
                     "pixel rows 0 to 7 as the host model draws them")
        if not report.check(clock is not None, "first round",
                            "both screens equal the host model's at clock %02d:%02d:%02d" %
                            clock if clock else
                            "no clock second near the boot gives these screens; closest: %d "
                            "pixels differ at %02d:%02d:%02d (see %s)" %
                            ((best[0],) + best[1] + (paths.file("play-round.png"),))):
            return
        round_state = state.run_probe(paths.probe, clock)
        robot = round_state["robot"]
        report.check(robot[3] == ord("#"), "robot", "'%c' at field cell (%d, %d)" %
                     (robot[3], robot[0], robot[1]))

        moves = plan_moves(round_state)
        if "A" not in moves:
            report.fail("moves", "the robot is walled in: it cannot reach a cell with a free "
                        "cell to its right")
        for i, key in enumerate(moves):
            emu.press(KEY_OF[key], MOVE_HOLD)
            time.sleep(0.6)
            shot = emu.screenshot()
            name = "play-move-%d-%s.png" % (i + 1, key)
            frames.save_png(shot, 384, paths.file(name))
            png = paths.file("host-" + name)
            after = state.run_probe(paths.probe, clock, moves=moves[:i + 1], png=png)
            host_shot = frames.load_png(png)
            before = robot[:2]
            robot = after["robot"]
            dx, dy = STEP[key]
            moved = robot[:2] == [before[0] + dx, before[1] + dy]
            same = host_shot == shot
            report.check(moved and same, "key %s (%s)" % (key, KEY_OF[key]),
                         "the robot steps from (%d, %d) to (%d, %d) on the host model; the "
                         "emulator's screens %s" %
                         (before[0], before[1], robot[0], robot[1],
                          "are the same" if same else
                          "differ in %d pixels (see %s)" %
                          (frames.differing_pixels(host_shot, shot), paths.file(name))))
    finally:
        emu.close()
