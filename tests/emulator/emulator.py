"""The emulator under a private X server: starting both, screenshots, keys, clean-up.

Every process started here runs in a session of its own under `timeout -s KILL`, and is ended
with SIGKILL by its process id (the group it leads) when the check is over, so that nothing is
left running whatever happens (an emulator waiting for a debugger ignores SIGTERM). The X server
picks its own free display number (-displayfd), the debugger port is a free one: runs of other
checks on the same machine never meet.
"""
import os
import signal
import socket
import subprocess
import time

EMULATOR = "/usr/games/desmume-cli"
SCREEN_W, SCREEN_H = 256, 384  # both screens, the upper above the lower

# The emulator's keyboard keys for the DS buttons (its defaults; X and Y found by pressing keys
# while stopped at a key sample and reading the companion's button byte).
KEY_OF = {"A": "x", "B": "z", "START": "Return", "RIGHT": "Right",
          "LEFT": "Left", "UP": "Up", "DOWN": "Down", "R": "w", "L": "q", "X": "s", "Y": "a"}


class Failure(Exception):
    """A check could not go on: what went wrong, in one sentence."""


def _start(argv, env=None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, limit=120,
           pass_fds=()):
    return subprocess.Popen(["timeout", "-s", "KILL", str(limit)] + argv, env=env,
                            stdout=stdout, stderr=stderr, start_new_session=True,
                            pass_fds=pass_fds)


def end_process(process):
    """SIGKILL to the process and everything it started (its session's group), then reaps it."""
    if process is None:
        return
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Display:
    """An Xvfb server on a display number it picks itself. It must not reset when its last
    client leaves (-noreset): the emulator opens the display, closes it and opens it again, and
    a connection that came during the reset was refused."""

    def __init__(self, limit):
        read_end, write_end = os.pipe()
        self.process = _start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1024x768x24", "-nolisten", "tcp", "-noreset"], limit=limit,
                              pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            end_process(self.process)
            raise Failure("Xvfb did not start")
        self.name = ":" + number

    def env(self, **extra):
        env = dict(os.environ, DISPLAY=self.name, SDL_AUDIODRIVER="dummy", **extra)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def close(self):
        end_process(self.process)


class Emulator:
    """One run of the emulator on `image`, waiting at power-on for a debugger on `gdb_port`,
    its clock in the zone `tz`."""

    def __init__(self, display, image, log_path, gdb_port, tz, limit):
        self.display = display
        self.log_path = log_path
        self.log = open(log_path, "wb")
        argv = [EMULATOR, "--disable-sound", "--arm9gdb=%d" % gdb_port, image]
        self.process = _start(argv, env=display.env(TZ=tz), stdout=self.log,
                              stderr=subprocess.STDOUT, limit=limit)
        self.window = None
        self.held = set()

    def check_running(self):
        if self.process.poll() is not None:
            raise Failure("the emulator exited (code %s; see %s)" %
                          (self.process.returncode, self.log_path))

    def _window(self):
        if self.window is None:
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                found = subprocess.run(["xdotool", "search", "--name", "Desmume"],
                                       env=self.display.env(), capture_output=True, text=True)
                ids = found.stdout.split()
                if ids:
                    self.window = ids[0]
                    return self.window
                self.check_running()
                time.sleep(0.1)
            raise Failure("the emulator's window did not appear")
        return self.window

    def screenshot(self):
        """Both screens as 256 x 384 RGB bytes, top row first."""
        self._window()
        xwd = subprocess.run(["xwd", "-root", "-silent"], env=self.display.env(),
                             capture_output=True, check=True).stdout
        crop = "%dx%d+0+0" % (SCREEN_W, SCREEN_H)
        return subprocess.run(["convert", "xwd:-", "-crop", crop, "+repage", "-depth", "8",
                               "rgb:-"], input=xwd, capture_output=True, check=True).stdout

    def hold(self, buttons):
        """Holds exactly the DS buttons named in `buttons` (releasing the others), all keys of
        one change in one command without gaps between them. Sent while the emulator is stopped,
        they reach the program's next key sample together."""
        wanted = {KEY_OF[b] for b in buttons}
        window = self._window()
        # xdotool complains on stderr about the server's input focus; the events arrive anyway.
        for action, keys in (("keyup", self.held - wanted), ("keydown", wanted - self.held)):
            if keys:
                subprocess.run(["xdotool", action, "--delay", "0", "--window", window] +
                               sorted(keys), env=self.display.env(), check=True,
                               stderr=subprocess.DEVNULL)
        self.held = wanted

    def close(self):
        end_process(self.process)
        self.log.close()
