"""The walk the checks play, planned from a round's layout (the robot, the kitten and the grid):
the chords of X and Y with other keys, bumps into the two nearest things, then the kitten when
it can be reached, its found-kitten sequence, and the first screens of the next round.

A walk is a list of steps, each as the host probe takes it (see emulator_probe.cpp): `wait`,
`start`, or keys seen by a number of key samples. Each key press is seen by one sample and
followed by quiet samples, so that it fires once and the screens have settled when compared."""
from collections import deque

import state

DELTA = {"RIGHT": (1, 0), "LEFT": (-1, 0), "UP": (0, -1), "DOWN": (0, 1),
         "A": (1, 0), "B": (0, 1), "X": (0, -1), "Y": (-1, 0)}
# Each direction is walked with its D-pad key and its face button in turn.
KEYS_FOR = {(1, 0): ("RIGHT", "A"), (-1, 0): ("LEFT", "Y"), (0, -1): ("UP", "X"),
            (0, 1): ("DOWN", "B")}
# X and Y pressed together with another key, and UP+A, each a diagonal step.
CHORDS = (("X", "A"), ("X", "RIGHT"), ("Y", "B"), ("UP", "A"))
SETTLE = 2  # quiet samples after a press before the screens are compared
PUSH = 30  # key samples of the long push into the last thing bumped: key repeat fires six times


class Step:
    def __init__(self, kind, keys=(), samples=0, label="", picture=False, robot=None,
                 event=None):
        self.kind, self.keys, self.samples = kind, tuple(keys), samples
        self.label, self.picture = label, picture
        self.event = event  # "chord", "bump", "found" or "next round": reported by name
        self.robot = robot  # where the robot stands after the step, as planned
        self.checkpoint = True  # False for the press that ends a round: no sample follows it

    def probe_text(self):
        if self.kind != "keys":
            return self.kind
        return "%s*%d" % ("+".join(self.keys) or "-", self.samples)


def chord_delta(keys):
    dx = sum(DELTA[k][0] for k in keys)
    dy = sum(DELTA[k][1] for k in keys)
    return (dx, dy)


class Planner:
    def __init__(self, round_state):
        self.grid = round_state["screen"]
        self.robot = tuple(round_state["robot"][:2])
        self.kitten = tuple(round_state["kitten"][:2])
        self.steps = []
        self.turn = 0

    def value(self, cell):
        x, y = cell
        if not (0 <= x < state.FIELD_W and 0 <= y < state.FIELD_H):
            return None
        return self.grid[x * state.FIELD_H + y]

    def free(self, cell):
        return cell == self.robot or self.value(cell) == -1

    def path_to(self, goal):
        """The fewest single steps over free cells to a cell for which goal(cell) holds, as
        (cell, [deltas]); None when no such cell can be reached."""
        paths = {self.robot: []}
        queue = deque([self.robot])
        while queue:
            cell = queue.popleft()
            if goal(cell):
                return cell, paths[cell]
            for d in KEYS_FOR:
                nxt = (cell[0] + d[0], cell[1] + d[1])
                if nxt not in paths and self.free(nxt):
                    paths[nxt] = paths[cell] + [d]
                    queue.append(nxt)
        return None

    def press(self, keys, label, robot, settle=True, event=None):
        self.steps.append(Step("keys", keys, 1, label, robot=robot, event=event))
        if settle:
            self.steps.append(Step("keys", (), SETTLE, label + ", settled", True, robot, event))

    def walk(self, deltas):
        for d in deltas:
            key = KEYS_FOR[d][self.turn % 2]
            self.turn += 1
            self.robot = (self.robot[0] + d[0], self.robot[1] + d[1])
            self.press([key], "%s to (%d, %d)" % (key, self.robot[0], self.robot[1]), self.robot)

    def chord(self, keys):
        d = chord_delta(keys)
        found = self.path_to(lambda c: self.free((c[0] + d[0], c[1] + d[1])))
        if found is None:
            return False
        self.walk(found[1])
        self.robot = (self.robot[0] + d[0], self.robot[1] + d[1])
        self.press(keys, "chord %s to (%d, %d)" % ("+".join(keys), self.robot[0], self.robot[1]),
                   self.robot, event="chord")
        return True

    def beside(self, target_value):
        """Whether a cell lies next to the one holding `target_value` (the kitten, a thing)."""
        return lambda cell: any(self.value((cell[0] + d[0], cell[1] + d[1])) == target_value
                                for d in KEYS_FOR)

    def bump(self, target_value, label, ends_round=False):
        """Walks next to the cell holding `target_value` and steps into it; False when it
        cannot be reached."""
        found = self.path_to(self.beside(target_value))
        if found is None:
            return False
        self.walk(found[1])
        d = next(d for d in KEYS_FOR
                 if self.value((self.robot[0] + d[0], self.robot[1] + d[1])) == target_value)
        key = KEYS_FOR[d][self.turn % 2]
        self.turn += 1
        self.press([key], "%s %s" % (key, label), self.robot, settle=not ends_round,
                   event="bump")
        return True


def plan(round_state, bumps=8):
    """(steps, notes): the walk for this round after its `start`, and what it plays."""
    p = Planner(round_state)
    notes = []
    p.steps.append(Step("keys", (), SETTLE, "first frames of the round", True, p.robot))
    for keys in CHORDS:
        if not p.chord(keys):
            notes.append("no free diagonal for %s within reach" % "+".join(keys))

    # The nearest things first: each bump is planned from where the last one left the robot.
    bumped = []
    for n in range(bumps):
        items = sorted(v for v in set(p.grid) if v >= 2 and v not in bumped)
        reachable = [(len(found[1]), v) for v in items
                     for found in [p.path_to(p.beside(v))] if found]
        if not reachable:
            notes.append("only %d things within reach" % n)
            break
        v = min(reachable)[1]
        p.bump(v, "into thing %d" % (v - 2))
        bumped.append(v)

    if bumped:
        # Held into the last thing: its description comes up again at each repeat of the key.
        key = p.steps[-2].keys
        p.steps.append(Step("keys", key, PUSH, "%s held into thing %d" %
                            ("+".join(key), bumped[-1] - 2), robot=p.robot, event="push"))
        p.steps.append(Step("keys", (), SETTLE, "after the push, settled", True, p.robot))

    if not p.bump(1, "into the kitten", ends_round=True):
        notes.append("the kitten cannot be reached in this round")
        return p.steps, notes
    p.steps[-1].checkpoint = False
    p.steps.append(Step("wait", label="found kitten: the still page and the picture",
                        picture=True, event="found"))
    p.steps.append(Step("start", label="START on the picture"))
    p.steps.append(Step("keys", (), SETTLE, "first frames of the next round", True,
                        event="next round"))
    return p.steps, notes
