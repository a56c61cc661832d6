"""A debugger run against the emulator's ARM9 stub: where the program seeds its generator, the
game's state and shown page at the second frame of the first round, and the display refreshes
between further frames (the companion's heartbeat counts one per vertical blank)."""
import os
import re

IPC = 0x027FF000
HEARTBEAT = IPC + 0x10
VCOUNT = 0x04000006
PAGE_BYTES = 256 * 192 * 2


def script(port, folder, frames):
    """gdb commands: stop at srand, then at `frames` entries of draw_gamescreen."""
    d = lambda name: os.path.join(folder, name)
    lines = [
        "set pagination off",
        "set confirm off",
        "set architecture armv5te",
        "target remote localhost:%d" % port,
        "break srand",
        "continue",
        'printf "seed %u\\n", $r0',
        "dump binary memory %s 0x%x 0x%x" % (d("ipc-seed.bin"), IPC, IPC + 0x20),
        "delete",
        "break draw_gamescreen",
    ]
    for frame in range(1, frames + 1):
        lines += [
            "continue",
            'printf "frame %d heartbeat %%u vcount %%u\\n", *(unsigned*)0x%x, '
            "*(unsigned short*)0x%x" % (frame, HEARTBEAT, VCOUNT),
        ]
        if frame == 2:
            lines += [
                "dump binary memory %s 0x%x 0x%x" % (d("ipc.bin"), IPC, IPC + 0x20),
                "dump binary value %s robot" % d("robot.bin"),
                "dump binary value %s kitten" % d("kitten.bin"),
                "dump binary memory %s &bogus[0] &bogus[20]" % d("bogus.bin"),
                "dump binary value %s screen" % d("screen.bin"),
                "dump binary value %s screenMessage" % d("message.bin"),
                "dump binary memory %s frontBuffer frontBuffer+%d" % (d("page.bin"),
                                                                       PAGE_BYTES // 2),
            ]
    lines += ["delete", "detach", "quit"]
    return "\n".join(lines) + "\n"


def parse(output):
    """(seed or None, [(frame, heartbeat, vcount), ...]) from the debugger's output."""
    seed = re.search(r"^seed (\d+)$", output, re.M)
    frames = [tuple(int(g) for g in m.groups()) for m in
              re.finditer(r"^frame (\d+) heartbeat (\d+) vcount (\d+)$", output, re.M)]
    return (int(seed.group(1)) if seed else None), frames
