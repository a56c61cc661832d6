"""A closed-loop session in melonDS: the runner served (runner.mjs --serve), driven refresh by
refresh from what the game's RAM says, as the desmume checks drive theirs from the debugger.

There is no debugger here, so the session waits on the game's own variables, read by the ELF's
symbols: a press is held until the game's key sample has seen it (`held`) and let go at once, so
exactly one sample sees it; a game frame flips the playfield once, so the samples of a step are
counted by flips; a round has begun when `roundsLaidOut` has grown. Every wait is bounded in
refreshes. The keys held at each refresh are kept, to be played on the host as a key script."""
import json
import subprocess

import state
import walk
from traces import Failure, parse

LIMIT = 2000  # refreshes any one wait may take (33 s of play)
# Cells a held direction walks the robot: the first repeat comes after the delay, the rest
# every repeat, so the steps after the second one show the key repeat's pace.
HELD_STEPS = 5


class Served:
    """The runner in --serve mode: refreshes with keys, RAM reads, pictures."""

    def __init__(self, paths, clock):
        self.process = subprocess.Popen(
            ["timeout", "-s", "KILL", "900", "node", paths.runner, "--image", paths.image,
             "--elf", paths.elf, "--clock", clock, "--serve"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, start_new_session=True)

    def ask(self, command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise Failure("the melonDS runner ended (exit %s)" % self.process.wait())
        answer = json.loads(line)
        if "error" in answer:
            raise Failure("the melonDS runner: %s" % answer["error"])
        return answer

    # What state.read_cartridge reads through, as from the desmume checks' stub.
    def read(self, address, size):
        return bytes.fromhex(self.ask({"read": address, "size": size})["hex"])

    def word(self, address):
        return int.from_bytes(self.read(address, 4), "little")

    def close(self):
        try:
            self.process.stdin.close()
            self.process.wait(timeout=60)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()


def symbol(elf, name):
    out = subprocess.run(["arm-none-eabi-nm", elf], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        words = line.split()
        if len(words) == 3 and words[2] == name:
            return int(words[0], 16)
    raise Failure("%s has no symbol %s" % (elf, name))


class Session:
    def __init__(self, paths, clock):
        self.clock = clock
        self.sym = state.symbols(paths.elf)
        self.rounds_at = symbol(paths.elf, "roundsLaidOut")
        self.emu = Served(paths, clock)
        self.trace = []  # (page, upper, lower) a refresh
        self.keys = []  # the keys held at each refresh
        self.checkpoints = []  # (refresh, label, robot planned, robot in RAM)

    def refresh(self, keys=()):
        self.trace += parse("\n".join(self.emu.ask({"run": 1, "keys": list(keys)})["trace"]),
                            first=len(self.trace))
        self.keys.append(tuple(keys))

    def until(self, done, keys=(), what="", limit=LIMIT):
        for _ in range(limit):
            if done():
                return
            self.refresh(keys)
        raise Failure("%s did not happen within %d refreshes (refresh %d)" %
                      (what, limit, len(self.trace)))

    def quiet(self, count):
        """Whether the screens stayed the same over the last `count` refreshes."""
        last = self.trace[-count:]
        return len(last) == count and all(t[1:] == last[0][1:] for t in last)

    def flips(self):
        return sum(1 for r in range(1, len(self.trace))
                   if self.trace[r][0] != self.trace[r - 1][0] and self.trace[r - 1][0])

    def frames(self, count, keys=()):
        """Holds `keys` over `count` more game frames (each flips the playfield once)."""
        target = self.flips() + count
        self.until(lambda: self.flips() >= target, keys, "%d game frames" % count)

    def press(self, keys, what):
        """Holds `keys` until the game's key sample has seen them; let go from the next refresh."""
        bits = state.key_bits(keys)
        self.until(lambda: self.emu.word(self.sym["held"]) == bits, keys,
                   "a key sample seeing %s (%s)" % ("+".join(keys), what), limit=60)

    def robot(self):
        return tuple(state.OBJECT.unpack(self.emu.read(self.sym["robot"], state.OBJECT.size))[:2])

    def rounds(self):
        return self.emu.word(self.rounds_at)

    def start(self):
        """START until the next round is laid out, then its first frames."""
        before = self.rounds()
        self.until(lambda: self.rounds() > before, ("START",), "a round laid out after START")
        self.frames(walk.SETTLE)

    def walk_held(self):
        """The D-pad held along the longest free line from the robot, for HELD_STEPS cells, and
        let go. Returns (key, the first refresh held, the last refresh of the frames after)."""
        planner = walk.Planner(state.read_cartridge(self.emu, self.sym))
        runs = []
        for delta, (key, _) in walk.KEYS_FOR.items():
            cell, length = planner.robot, 0
            while planner.free((cell[0] + delta[0], cell[1] + delta[1])):
                cell, length = (cell[0] + delta[0], cell[1] + delta[1]), length + 1
            runs.append((length, key, delta))
        length, key, delta = max(runs)
        if length < HELD_STEPS:
            raise Failure("no free line of %d cells from the robot at %s" % (HELD_STEPS,
                                                                           planner.robot))
        goal = (planner.robot[0] + HELD_STEPS * delta[0], planner.robot[1] + HELD_STEPS * delta[1])
        first = len(self.trace)
        self.until(lambda: self.robot() == goal, (key,), "the robot walking to %s" % (goal,))
        self.frames(walk.SETTLE)
        return key, first, len(self.trace) - 1

    def play_walk(self, steps):
        for step in steps:
            if step.kind == "wait":
                # The found-kitten sequence, up to its picture at rest.
                self.until(lambda: self.emu.word(self.sym["kittenFound"]) and self.quiet(30),
                           (), "the found-kitten picture at rest")
            elif step.kind == "start":
                self.start()
            elif step.keys:
                self.press(step.keys, step.label)
                if step.samples > 1:
                    self.frames(step.samples - 1, step.keys)
            else:
                self.frames(step.samples)
            if step.kind == "keys" and step.picture and step.robot:
                self.checkpoints.append((len(self.trace) - 1, step.label, step.robot,
                                         self.robot()))

    def key_script(self):
        lines = ["clock %s" % self.clock]
        start = None
        for r, keys in enumerate(self.keys + [()]):
            if start is not None and keys != self.keys[start]:
                if self.keys[start]:
                    lines.append("%d-%d %s" % (start, r - 1, "+".join(self.keys[start])))
                start = None
            if start is None and r < len(self.keys):
                start = r
        lines.append("end %d" % len(self.keys))
        return "\n".join(lines) + "\n"


def play(report, paths, clock):
    """The whole session; the Session played, with its trace, keys and held walk."""
    s = Session(paths, clock)
    try:
        s.until(lambda: s.trace and s.trace[-1][0] and s.quiet(10), (), "the title page")
        s.start()
        s.held_key, *walked = s.walk_held()
        s.held_walk = tuple(walked)
        steps, notes = walk.plan(state.read_cartridge(s.emu, s.sym))
        for note in notes:
            report.info("walk", note)
        s.play_walk(steps)
        s.frames(walk.SETTLE)
    finally:
        s.emu.close()
    wrong = [c for c in s.checkpoints if c[2] != c[3]]
    report.check(not wrong, "walk",
                 "%d steps in %d refreshes: the robot stood where the walk planned at each of "
                 "%d checkpoints" % (len(steps), len(s.trace), len(s.checkpoints)) if not wrong
                 else "; ".join("refresh %d (%s): robot at %s, planned %s" %
                                (r, label, got, planned) for r, label, planned, got in wrong[:4]))
    return s
