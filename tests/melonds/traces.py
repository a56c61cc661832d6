"""Traces of a run, a line a refresh: "REFRESH FRONTBUFFER UPPER LOWER" (the page the refresh
shows, and a digest of each screen), as runner.mjs and melonds-host-trace write them."""


class Failure(Exception):
    """A check could not go on: what went wrong, in one sentence."""


def parse(text, first=0):
    """[(page, upper, lower)] indexed by refresh, the first line being refresh `first`."""
    lines = []
    for number, line in enumerate(text.splitlines(), first):
        words = line.split()
        if len(words) != 4 or int(words[0]) != number:
            raise Failure("a trace line is not refresh %d: %r" % (number, line))
        lines.append((int(words[1], 16), words[2], words[3]))
    return lines


def load(path):
    with open(path) as f:
        return parse(f.read())


def flips(lines):
    """The refreshes that show the other page than the refresh before (the first page set up is
    no flip)."""
    return [r for r in range(1, len(lines)) if lines[r][0] != lines[r - 1][0] and lines[r - 1][0]]


def changes(lines, column, first, last):
    """The refreshes from `first` to `last` whose column (1: the upper screen, 2: the lower)
    differs from the refresh before."""
    return [r for r in range(max(first, 1), min(last + 1, len(lines)))
            if lines[r][column] != lines[r - 1][column]]
