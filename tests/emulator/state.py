"""The game's state in one comparable form: read from the host probe's output, or out of the
cartridge's memory through the debugger stub, by the symbols of its ARM9 program."""
import struct
import subprocess

FIELD_W, FIELD_H, BOGUS_SHOWN = 32, 23, 20
OBJECT = struct.Struct("<iiib3xi")  # x, y, color, character, moveProgress (20 bytes on ARM)
IPC = 0x027FF000  # the companion's area
IPC_HEARTBEAT, IPC_RTC = 0x10, 0x17
BUTTONS = ["A", "B", "SELECT", "START", "RIGHT", "LEFT", "UP", "DOWN", "R", "L", "X", "Y"]

# Symbols of the ARM9 program the checks use, by their names in the ELF file.
SYMBOLS = {
    "scanKeys": "_Z8scanKeysv",
    "objectsInit": "_Z11objectsInitv",
    "showMessage": "_Z11showMessagePKc",  # a description put on the message line
    "srand": "srand",
    "vblank": "_ZN12_GLOBAL__N_111irqDispatchEv",  # the interrupt dispatcher
    "held": "_ZN12_GLOBAL__N_17currentE",  # the keys of the last sample
    "robot": "robot",
    "kitten": "kitten",
    "bogus": "bogus",
    "screen": "screen",
    "screenMessage": "screenMessage",
    "frontBuffer": "frontBuffer",
    "kittenFound": "kittenFound",
}


def key_bits(names):
    return sum(1 << BUTTONS.index(n) for n in names)


def key_names(bits):
    return [n for i, n in enumerate(BUTTONS) if bits >> i & 1]


def symbols(elf, nm="arm-none-eabi-nm"):
    """Addresses of SYMBOLS in the program `elf`, by their short names."""
    out = subprocess.run([nm, elf], capture_output=True, text=True, check=True).stdout
    table = {}
    for line in out.splitlines():
        words = line.split()
        if len(words) == 3:
            table[words[2]] = int(words[0], 16)
    missing = [full for full in SYMBOLS.values() if full not in table]
    if missing:
        raise ValueError("%s has no symbol %s" % (elf, ", ".join(missing)))
    return {short: table[full] for short, full in SYMBOLS.items()}


def clock_of(ipc):
    """(hours, minutes, seconds) from a dump of the companion's area."""
    return tuple(ipc[IPC_RTC + 4:IPC_RTC + 7])


def date_of(ipc):
    """(year, month, day, weekday) from a dump of the companion's area."""
    return tuple(ipc[IPC_RTC:IPC_RTC + 4])


def parse_probe(output):
    """({step number: state}, [(round, sample, refresh, line)]) from the probe's output; the
    sample is a number or "wait" as in Session.samples."""
    steps, state, samples = {}, None, []
    for line in output.splitlines():
        words = line.split()
        if words[0] == "sample":
            label = words[2] if words[2] == "wait" else int(words[2])
            samples.append((int(words[1]), label, int(words[3]), int(words[4])))
        elif words[0] == "step":
            state = steps[int(words[1])] = {}
        elif words[0] == "clock":
            continue
        elif words[0] == "bogus":
            state["bogus %s" % words[1]] = [int(w) for w in words[2:]]
        elif words[0] == "message":
            state["message"] = words[1]
        elif words[0] == "held":
            state["held"] = int(words[1])
        else:
            state[words[0]] = [int(w) for w in words[1:]]
    return steps, samples


def read_cartridge(stub, sym):
    """The same fields as parse_probe gives, read out of the emulator's memory."""
    state = {"held": stub.word(sym["held"])}
    state["robot"] = list(OBJECT.unpack(stub.read(sym["robot"], OBJECT.size)))
    state["kitten"] = list(OBJECT.unpack(stub.read(sym["kitten"], OBJECT.size)))
    bogus = stub.read(sym["bogus"], OBJECT.size * BOGUS_SHOWN)
    for i in range(BOGUS_SHOWN):
        state["bogus %d" % i] = list(OBJECT.unpack_from(bogus, i * OBJECT.size))
    cells = stub.read(sym["screen"], 4 * FIELD_W * FIELD_H)
    state["screen"] = [v for (v,) in struct.iter_unpack("<i", cells)]
    state["message"] = stub.read(sym["screenMessage"], 320).hex()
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
        elif key == "held":
            lines.append("keys seen: host %s, cartridge %s" %
                         ("+".join(key_names(a)) or "none", "+".join(key_names(b)) or "none"))
        else:
            lines.append("%s: host %s, cartridge %s" % (key, a, b))
    return lines
