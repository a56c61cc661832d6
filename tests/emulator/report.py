"""What the checks print, and where they find and put their files."""
import os
import shutil
import time

from emulator import EMULATOR

TOOLS = ["Xvfb", "xdotool", "xwd", "convert", "arm-none-eabi-nm", "timeout"]


class Report:
    def __init__(self):
        self.failed = 0

    def ok(self, name, detail):
        print("PASS %s: %s" % (name, detail), flush=True)

    def fail(self, name, detail):
        self.failed += 1
        print("FAIL %s: %s" % (name, detail), flush=True)

    def check(self, passed, name, detail):
        (self.ok if passed else self.fail)(name, detail)
        return passed

    def info(self, name, detail):
        print("INFO %s: %s" % (name, detail), flush=True)

    def close(self, what, out, started):
        """Prints the time since `started` (time.monotonic) and the verdict; the exit code."""
        self.info("time", "%.1f s" % (time.monotonic() - started))
        print("%s: %s (pictures and logs in %s)" %
              (what, "all passed" if not self.failed else "%d failed" % self.failed, out))
        return 1 if self.failed else 0


class Paths:
    def __init__(self, cart_dir, host_dir, suffix=""):
        self.image = os.path.join(cart_dir, "plinthwaveorchid.nds")
        self.elf = os.path.join(cart_dir, "arm9.elf")
        self.probe = os.path.join(host_dir, "tests", "emulator", "emulator-probe")
        self.headless = os.path.join(host_dir, "plinthwaveorchid-headless")
        self.out = os.path.join(cart_dir, "emulator-checks" + suffix)

    def missing(self):
        files = [self.image, self.elf, self.probe, self.headless]
        gone = [f for f in files if not os.path.isfile(f)]
        gone += [t for t in TOOLS if shutil.which(t) is None]
        if not os.access(EMULATOR, os.X_OK):
            gone.append(EMULATOR)
        return gone

    def file(self, name):
        return os.path.join(self.out, name)
