"""The emulator under a private X server: starting both, screenshots, key presses, clean-up.

Every process started here runs in a session of its own under `timeout -s KILL`, and is ended
by its process group id when the check is over, so that nothing is left running whatever
happens (an emulator waiting for a debugger ignores SIGTERM).
"""
import os
import signal
import socket
import subprocess
import time

EMULATOR = "/usr/games/desmume-cli"
SCREEN_W, SCREEN_H = 256, 384  # both screens, the upper above the lower


class Failure(Exception):
    """A check could not go on: what went wrong, in one sentence."""


def _start(argv, env=None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, limit=120):
    return subprocess.Popen(["timeout", "-s", "KILL", str(limit)] + argv, env=env,
                            stdout=stdout, stderr=stderr, start_new_session=True)


def end_process(process):
    if process is None or process.poll() is not None:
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
    """An Xvfb server on the first free display number."""

    def __init__(self, limit):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["timeout", "-s", "KILL", str(limit), "Xvfb", "-displayfd", str(write_end),
             "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            end_process(self.process)
            raise Failure("Xvfb did not start")
        self.name = ":" + number

    def env(self):
        env = dict(os.environ, DISPLAY=self.name, SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def close(self):
        end_process(self.process)


class Emulator:
    """One run of the emulator on `image`, optionally waiting for a debugger on `gdb_port`."""

    def __init__(self, display, image, log_path, gdb_port=None, limit=120):
        self.display = display
        argv = [EMULATOR, "--disable-sound"]
        if gdb_port is not None:
            argv.append("--arm9gdb=%d" % gdb_port)
        self.log = open(log_path, "wb")
        self.process = _start(argv + [image], env=display.env(), stdout=self.log,
                              stderr=subprocess.STDOUT, limit=limit)
        self.window = None

    def _window(self):
        if self.window is None:
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                found = subprocess.run(["xdotool", "search", "--name", "Desmume"],
                                       env=self.display.env(), capture_output=True, text=True)
                ids = found.stdout.split()
                if ids:
                    self.window = ids[0]
                    break
                self.check_running()
                time.sleep(0.2)
            else:
                raise Failure("the emulator's window did not appear")
        return self.window

    def check_running(self):
        if self.process.poll() is not None:
            raise Failure("the emulator exited (code %s)" % self.process.returncode)

    def screenshot(self):
        """Both screens as 256 x 384 RGB bytes, top row first."""
        self._window()
        xwd = subprocess.run(["xwd", "-root", "-silent"], env=self.display.env(),
                             capture_output=True, check=True).stdout
        crop = "%dx%d+0+0" % (SCREEN_W, SCREEN_H)
        return subprocess.run(["convert", "xwd:-", "-crop", crop, "+repage", "-depth", "8",
                               "rgb:-"], input=xwd, capture_output=True, check=True).stdout

    def wait_for_screens(self, expected, seconds):
        """Polls screenshots until one equals `expected`; returns (matched, last screenshot)."""
        deadline = time.monotonic() + seconds
        shot = self.screenshot()
        while shot != expected and time.monotonic() < deadline:
            self.check_running()
            time.sleep(0.3)
            shot = self.screenshot()
        return shot == expected, shot

    def press(self, key, seconds):
        """Holds a key (an X key name such as Return, Right or x) for `seconds`."""
        window = self._window()
        env = self.display.env()
        # xdotool complains on stderr about the server's input focus; the events arrive anyway.
        for action in ("keydown", "keyup"):
            subprocess.run(["xdotool", action, "--window", window, key], env=env, check=True,
                           stderr=subprocess.DEVNULL)
            if action == "keydown":
                time.sleep(seconds)

    def close(self):
        end_process(self.process)
        self.log.close()


def start_logged(argv, out_path, limit):
    """Starts a program with its output going to `out_path`; returns the process."""
    with open(out_path, "wb") as out:
        return _start(argv, stdout=out, stderr=subprocess.STDOUT, limit=limit)
