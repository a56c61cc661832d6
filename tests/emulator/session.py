"""Plays a walk on the cartridge in the emulator by its key samples, through the debugger stub.

The program stops at each entry of scanKeys. Keys sent to the emulator while it is stopped
reach the program at its next frame boundary, so keys held from the stop at round sample j on
are first seen by sample j + 1 (the samples of a round are two refreshes apart). Outside a
round, on the title page and the found-kitten picture, the program samples the keys in a busy
loop; there the interrupt dispatcher, entered once per vertical blank, counts refreshes.

Sample 0 of a round is the first after the round is placed; it sees START, which left the page
before. A checkpoint of a step that ends with sample j is taken at the entry of sample j + 1,
when the program has done everything sample j led to, as the host probe does."""
from emulator import Failure
import state

REFRESHES_AFTER_WAIT = 3  # the probe's two, counted from the refresh it sees the sample in


class Session:
    def __init__(self, stub, emulator, sym, refresh):
        """`refresh`: the vertical blanks begun since power-on where the program stands now;
        from here on the interrupt dispatcher's entries count them."""
        self.stub, self.emu, self.sym = stub, emulator, sym
        self.refresh = refresh
        stub.watch(sym["vblank"], self._vblank)
        self.arrivals = []  # (round, sample, keys sent, keys the sample saw)
        self.samples = []  # (round, sample or "wait", refresh, line) at each key sample stopped at
        self.timeline = []  # (refresh, line, buttons): each change of the keys held, where sent
        self.beats = []  # the companion's heartbeat at each sample of the first round
        self.rounds = 0
        self.sent = 0  # the keys sent for the sample the program stopped before

    def _hold(self, buttons):
        self.timeline.append((self.refresh, self.stub.vcount(), tuple(buttons)))
        self.emu.hold(buttons)

    def _vblank(self, _):
        self.refresh += 1

    def _sample(self, label):
        self.stub.run_to([self.sym["scanKeys"]])
        self.samples.append((self.rounds, label, self.refresh, self.stub.vcount()))

    def _seen(self, sample, sent):
        self.arrivals.append((self.rounds, sample, sent, self.stub.word(self.sym["held"])))

    def wait(self, after_sample=None):
        """To the next key sample outside a round and REFRESHES_AFTER_WAIT vertical blanks on.
        After a round's last press (its sample `after_sample`), that sample must have ended it."""
        self._hold(())
        self._sample("wait")
        if after_sample is not None:
            self._seen(after_sample, self.sent)
            if not self.stub.word(self.sym["kittenFound"]):
                raise Failure("the round did not end with sample %d: the robot did not find "
                              "the kitten" % after_sample)
        for _ in range(REFRESHES_AFTER_WAIT):
            self.stub.run_to([self.sym["vblank"]])

    def start(self):
        """START until the next round is placed; stopped at the entry of its sample 0."""
        self._hold(("START",))
        self.stub.run_to([self.sym["objectsInit"]])
        self.rounds += 1
        self._sample(0)

    def round(self, segments, ends_round):
        """Plays one round from the entry of its sample 0 (START): `segments` are
        (keys, samples, on_end), on_end called at the checkpoint of the segment's last sample
        (or None). When the last press ends the round, stops at the entry of its sample, for a
        wait; otherwise at the entry of the sample after the last. Returns that sample."""
        plan = [state.key_bits(["START"])]
        ends = {}
        for keys, samples, on_end in segments:
            plan += [state.key_bits(keys)] * samples
            ends[len(plan) - 1] = on_end
        last = len(plan) - 1
        for j, keys in enumerate(plan):
            if j == last and ends_round:
                self.sent = keys
                return j
            # At the entry of sample j, whose keys are fixed: those sent now reach sample j + 1.
            self._hold(state.key_names(plan[j + 1]) if j < last else ())
            self._sample(j + 1)
            self._seen(j, keys)
            if self.rounds == 1:
                self.beats.append(self.stub.word(state.IPC + state.IPC_HEARTBEAT))
            if ends.get(j):
                ends[j]()
        return len(plan)

    def late_keys(self):
        """The samples that did not see the keys sent for them."""
        return [a for a in self.arrivals if a[2] != a[3]]
