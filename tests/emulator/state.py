"""The game's state in one comparable form, read from the host probe's output or from the
memory the debugger dumped out of the emulator."""
import datetime
import os
import struct
import subprocess

FIELD_W, FIELD_H, BOGUS_SHOWN = 32, 23, 20
OBJECT = struct.Struct("<iiib3xi")  # x, y, color, character, moveProgress (20 bytes on ARM)
IPC_BUTTONS, IPC_RTC = 0x14, 0x17  # offsets in the companion's area


def clock_of(ipc):
    """(hours, minutes, seconds) from a dump of the companion's area."""
    return tuple(ipc[IPC_RTC + 4:IPC_RTC + 7])


def date_of(ipc):
    """(year, month, day, weekday) from a dump of the companion's area."""
    return tuple(ipc[IPC_RTC:IPC_RTC + 4])


def clock_candidates(since, until):
    """Every clock second from `since` to `until` (epoch seconds), in local time and in UTC."""
    seen = []
    for t in range(int(since), int(until) + 1):
        for moment in (datetime.datetime.fromtimestamp(t),
                       datetime.datetime.fromtimestamp(t, datetime.timezone.utc)):
            clock = (moment.hour, moment.minute, moment.second)
            if clock not in seen:
                seen.append(clock)
    return seen


def run_probe(probe, clock, moves=(), page=None, png=None):
    argv = [probe, "--clock", "%02d:%02d:%02d" % clock]
    if moves:
        argv += ["--moves", ",".join(moves)]
    if page:
        argv += ["--page", page]
    if png:
        argv += ["--png", png]
    out = subprocess.run(argv, capture_output=True, text=True, check=True).stdout
    state = {}
    for line in out.splitlines():
        words = line.split()
        if words[0] == "bogus":
            state["bogus %s" % words[1]] = [int(w) for w in words[2:]]
        elif words[0] == "message":
            state["message"] = words[1]
        else:
            state[words[0]] = [int(w) for w in words[1:]]
    return state


def from_dumps(folder, clock):
    """The same fields as run_probe gives, from the dumps the debugger wrote into `folder`."""
    def read(name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()

    ipc = read("ipc.bin")
    state = {"clock": list(clock), "buttons": [struct.unpack_from("<H", ipc, IPC_BUTTONS)[0]]}
    state["robot"] = list(OBJECT.unpack(read("robot.bin")))
    state["kitten"] = list(OBJECT.unpack(read("kitten.bin")))
    bogus = read("bogus.bin")
    for i in range(BOGUS_SHOWN):
        state["bogus %d" % i] = list(OBJECT.unpack_from(bogus, i * OBJECT.size))
    state["screen"] = [v for (v,) in struct.iter_unpack("<i", read("screen.bin"))]
    state["message"] = read("message.bin").hex()
    return state


def differences(host, cart):
    """One line per field that differs, naming it and both values."""
    lines = []
    for key in host:
        a, b = host[key], cart.get(key)
        if a == b:
            continue
        if key == "screen":
            cells = [(i // FIELD_H, i % FIELD_H, x, y) for i, (x, y) in enumerate(zip(a, b))
                     if x != y]
            shown = ", ".join("[%d][%d] host %d cartridge %d" % c for c in cells[:5])
            lines.append("screen: %d cells differ: %s" % (len(cells), shown))
        elif key == "message":
            first = next(i for i in range(0, len(a), 2) if a[i:i + 2] != b[i:i + 2]) // 2
            lines.append("message: first difference at byte %d" % first)
        else:
            lines.append("%s: host %s, cartridge %s" % (key, a, b))
    return lines
