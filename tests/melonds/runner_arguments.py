#!/usr/bin/env python3
"""The melonDS runner's command line and key scripts: each fault gets its message and exit code
2 before any browser starts, and the host's trace tool refuses a bad script the same way.

    runner_arguments.py RUNNER HOST_TRACE IMAGE ELF
"""
import os
import subprocess
import sys
import tempfile

# (arguments, key script or None, what the message says); {image}, {elf}, {keys} filled in.
IMAGE = ["--image", "{image}", "--elf", "{elf}"]
BAD = [
    ([], None, "--image and --elf are needed"),
    (IMAGE + ["--clock"], None, "--clock needs a value"),
    (IMAGE + ["--clock", "24:00:00"], None, "not a clock time HH:MM:SS: '24:00:00'"),
    (IMAGE + ["--shot", "-1"], None, "--shot: not a refresh"),
    (IMAGE + ["--frames", "3"], None, "unknown argument '--frames'"),
    (IMAGE + ["--serve", "--shot", "3"], None, "--serve takes its keys and pictures as commands"),
    (["--image", "/nonexistent.nds", "--elf", "{elf}"], None, "the image '/nonexistent.nds' does not exist"),
    (["--image", "/tmp", "--elf", "{elf}"], None, "the image '/tmp' is not a regular file"),
    (["--image", "{image}", "--elf", "{image}"], None, "is not an ELF file"),
    (["--image", "{image}", "--elf", "{arm7}"], None, "has no symbol frontBuffer"),
    (IMAGE + ["--keys", "{keys}"], "10 JUMP\n", "line 1: no key 'JUMP'"),
    (IMAGE + ["--keys", "{keys}"], "clock 1:00\n", "not a clock time HH:MM:SS: '1:00'"),
    (IMAGE + ["--keys", "{keys}"], "5-3 A\n", "line 1: the range ends before it starts"),
    (IMAGE + ["--keys", "{keys}"], "end 10\n3 A\n", "line 2: nothing may follow the end line"),
    (IMAGE + ["--keys", "{keys}"], "3 A B\n", "line 1: expected two words"),
]


def main(runner, host_trace, image, elf):
    failed = 0
    arm7 = os.path.join(os.path.dirname(elf), "arm7.elf")  # the companion: no frontBuffer
    with tempfile.TemporaryDirectory() as tmp:
        keys = os.path.join(tmp, "bad.keys")
        for args, script, message in BAD:
            if script is not None:
                with open(keys, "w") as f:
                    f.write(script)
            argv = [a.format(image=image, elf=elf, keys=keys, arm7=arm7) for a in args]
            run = subprocess.run(["node", runner] + argv, capture_output=True, text=True,
                                 timeout=60)
            if run.returncode != 2 or message not in run.stderr:
                failed += 1
                print("FAIL %r: exit %d, stderr %r (wanted exit 2 and %r)" %
                      (argv, run.returncode, run.stderr, message))
        with open(keys, "w") as f:
            f.write("10 JUMP\n")
        run = subprocess.run([host_trace, keys], capture_output=True, text=True, timeout=60)
        if run.returncode != 2 or "JUMP" not in run.stderr or run.stdout:
            failed += 1
            print("FAIL the host's trace of a bad script: exit %d, %r" % (run.returncode,
                                                                          run.stderr))
    print("runner arguments: %d of %d cases failed" % (failed, len(BAD) + 1))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
