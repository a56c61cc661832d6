"""melonDS's trace held against the host's, with the known differences of its timing (checks.py's
KNOWN: extra refreshes by kind of event) and nothing else.

Both sides must show the same pictures at rest in the same order. Each picture shows in melonDS
a lag later than on the host: the lag it followed (the picture before's) plus the extra refreshes
its own event takes there. A picture a press brings about comes at a key sample: in a closed-loop
session the keys are held until melonDS's sample sees them, so the host sees them at its own
sample, the lag modulo a frame earlier; a golden walk's keys are timed to the host's frames, so
where melonDS's frames run an odd number of refreshes apart from the host's its sample comes one
refresh before or after the host's. Every game frame spans the host's refreshes for its kind
(plain, putting up a description, a found-kitten walk frame), plus its known extra."""
import traces

PLAIN = 2  # refreshes of a game frame on the host
START_WAIT = 6  # a span longer than a found-kitten walk frame waits for a press


def pictures(lines):
    """[(first refresh, screens)] of each picture at rest in turn (shown at three refreshes in a
    row at least)."""
    out = []
    for r in range(1, len(lines) - 1):
        if lines[r - 1][1:] == lines[r][1:] == lines[r + 1][1:] and (
                not out or out[-1][1] != lines[r][1:]):
            first = r
            while first > 0 and lines[first - 1][1:] == lines[r][1:]:
                first -= 1
            out.append((first, lines[r][1:]))
    return out


def script_keys(path):
    """The keys held at each refresh of a key script (its clock and end lines aside)."""
    held = {}
    with open(path) as f:
        for line in f:
            words = line.split("#")[0].split()
            if len(words) != 2 or words[0] in ("clock", "end"):
                continue
            first, _, last = words[0].partition("-")
            for r in range(int(first), int(last or first) + 1):
                held.setdefault(r, set()).update(words[1].split("+"))
    return held


def frame_kinds(lines, keys):
    """[(flip, span, kind)] of each game frame after the first flip: "wait" when it waited for a
    press, "cinema" at a found-kitten walk frame's span, "description" when the lower screen (the
    console) changed within it, or when it took longer than a plain frame while a key was held at
    its sample (a push into a thing puts the same description up again), else "plain"."""
    out = []
    fl = traces.flips(lines)
    for a, b in zip(fl, fl[1:]):
        if b - a > START_WAIT:
            kind = "wait"
        elif b - a == START_WAIT:
            kind = "cinema"
        elif any(lines[r][2] != lines[r - 1][2] for r in range(a + 1, b + 1)) or (
                b - a != PLAIN and keys.get(a)):
            kind = "description"
        else:
            kind = "plain"
        out.append((b, b - a, kind))
    return out


class Held:
    """The melonDS trace against the host's: failures and what each known difference came to."""

    def __init__(self, known, closed_loop):
        self.known = known
        self.closed_loop = closed_loop
        self.seen = {name: [] for name in known}  # the extra refreshes measured at each event
        self.rounds = 0

    def extra(self, name):
        return self.known.get(name, 0)

    def frames(self, melonds, host, keys):
        """The frames' spans by kind; a list of failures."""
        wrong = []
        spans = {}
        for side, lines in (("host", host), ("melonDS", melonds)):
            for flip, span, kind in frame_kinds(lines, keys):
                if kind != "wait":
                    spans.setdefault((side, kind), {}).setdefault(span, []).append(flip)
        for kind in ("plain", "description", "cinema"):
            on_host = spans.get(("host", kind), {})
            if len(on_host) > 1:
                wrong.append("the host's %s frames span %s refreshes" % (kind, sorted(on_host)))
                continue
            if not on_host:
                continue
            extra = self.extra("a frame putting up a description") if kind == "description" else 0
            want = next(iter(on_host)) + extra
            got = spans.get(("melonDS", kind), {})
            if kind == "description" and "a frame putting up a description" in self.seen:
                self.seen["a frame putting up a description"] = [
                    s - next(iter(on_host)) for s, at in got.items() for _ in at]
            other = {s: at for s, at in got.items() if s != want}
            if other:
                wrong.append("melonDS's %s frames span %s refreshes (at %s), the host's %d%s" % (
                    kind, sorted(other), sorted(f for at in other.values() for f in at)[:6],
                    want - extra, " and %d known" % extra if extra else ""))
        cinema = [len(spans.get((side, "cinema"), {}).get(6, [])) for side in ("melonDS", "host")]
        if cinema[0] != cinema[1]:
            wrong.append("%d and %d found-kitten walk frames" % tuple(cinema))
        return wrong

    def pictures(self, melonds, host, keys):
        """The pictures at rest and their lags; (failures, [(melonDS refresh, host refresh)] of the
        first pictures that went wrong)."""
        ours, theirs = pictures(melonds), pictures(host)
        wrong, shots = [], []
        screens = [s for _, s in theirs]
        if [s for _, s in ours] not in (screens, screens[:-1]):
            at = next((k for k, (a, b) in enumerate(zip(ours, theirs)) if a[1] != b[1]),
                      min(len(ours), len(theirs)))
            wrong.append("melonDS shows %d pictures at rest, the host %d; picture %d differs "
                         "(melonDS's from refresh %s, the host's from %s)" % (
                             len(ours), len(theirs), at, ours[at][0] if at < len(ours) else "-",
                             theirs[at][0] if at < len(theirs) else "-"))
            shots.append((ours[at][0] if at < len(ours) else len(melonds) - 1,
                          theirs[at][0] if at < len(theirs) else len(host) - 1))
            return wrong, shots
        # melonDS's frames that put the same description up again (a push into a thing) show
        # no new picture, but each adds its extra to the lag of the pictures after.
        again = [f for f, _, kind in frame_kinds(melonds, keys) if kind == "description"]
        lag, shown = 0, 0
        for k, (start, picture) in enumerate(theirs):
            if k:
                lag += self.extra("a frame putting up a description") * sum(
                    1 for f in again if shown + 1 < f < (ours + [(len(melonds), None)])[k][0])
            shown = next((r for r in range(shown, len(melonds)) if melonds[r][1:] == picture), None)
            if shown is None:
                # The trace ends before the last picture (a round laid out) has come up.
                wrong.append("the host's picture from refresh %d never shows in melonDS" % start)
                shots.append((len(melonds) - 1, start))
                break
            pressed = any(keys.get(r, set()) - keys.get(r - 1, set())
                          for r in range(theirs[k - 1][0] if k else 0, start))
            name, base = self.event(k, theirs, keys, pressed, lag)
            delta = shown - start
            if name in self.seen and len(base) == 1:
                self.seen[name].append(delta - base[0])
            allowed = [b + self.extra(name) for b in base]
            if delta not in allowed:
                wrong.append("the picture from host refresh %d shows in melonDS %d refreshes "
                             "later, not %s (%s)" % (start, delta, " or ".join(map(str, allowed)),
                                                    name or ("a press" if pressed else "no press")))
                shots.append((shown, start))
            lag = delta
        return wrong, shots[:2]

    def event(self, k, pictures_, keys, pressed, lag):
        """The known difference that picture k's event may carry, and the lags before its own
        extra that the lag before allows."""
        if k == 0:
            return "the title page", [0]
        start = pictures_[k][0]
        if pressed and any("START" in keys.get(r, set()) - keys.get(r - 1, set())
                           for r in range(pictures_[k - 1][0], start)):
            # The first round comes from the title page, each later one after a found kitten.
            name = "a round laid out after the found-kitten picture" if self.rounds else None
            self.rounds += 1
        elif pictures_[k][1][1] != pictures_[k - 1][1][1] and any(
                keys.get(r) for r in range(pictures_[k - 1][0], start)):
            name = "a frame putting up a description"
        else:
            name = None
        if not pressed:
            return name, [lag]
        if self.closed_loop:
            return name, [lag % 2]
        return name, [x for x in (-1, 0, 1) if (x - lag) % 2 == 0]

    def stale(self):
        """The known differences measured at none of their events: their names."""
        return [name for name, seen in self.seen.items() if seen and not any(seen)]

    def summary(self):
        return "; ".join("%s %+d refreshes (%s)" % (
            name, extra, "measured %s at %d events" % (
                "/".join("%+d" % v for v in sorted(set(self.seen[name]))), len(self.seen[name]))
            if self.seen[name] else "not met here") for name, extra in self.known.items())
