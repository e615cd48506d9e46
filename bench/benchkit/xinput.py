"""User input under Xvfb through xdotool: one xdotool process per gesture, paced by its own sleeps."""

import subprocess

from .process import BenchError

FRAME_S = 1 / 60


class XInput:
    def __init__(self, display, pid):
        self._env = {"DISPLAY": display, "PATH": "/usr/bin:/bin"}
        found = self._run(["search", "--sync", "--onlyvisible", "--pid", str(pid)], timeout=15).split()
        if not found:
            raise BenchError("the application's window was not found")
        self.window = found[-1]

    def _run(self, arguments, timeout=60):
        try:
            done = subprocess.run(["xdotool", *arguments], env=self._env, capture_output=True,
                                  text=True, timeout=timeout, check=True)
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as error:
            raise BenchError(f"xdotool {arguments[0]} failed: {error}") from error
        return done.stdout

    def resize_storm(self, sizes):
        """Sets the window's size to each of `sizes` in turn, one per 60 Hz frame."""
        chain = []
        for width, height in sizes:
            chain += ["windowsize", self.window, str(width), str(height), "sleep", f"{FRAME_S:.4f}"]
        self._run(chain)

    def keys(self, key, count, delay_ms=20):
        """The same key pressed `count` times into the window, `delay_ms` apart."""
        # Through the X test extension into the focused window: Qt ignores keys sent to a window.
        self._run(["windowfocus", "--sync", self.window,
                   "key", "--repeat", str(count), "--delay", str(delay_ms), key])

    def wheel_up(self, x, y, clicks):
        """Wheel notches away from the user (button 4) at a window point, 20 per second."""
        self._run(["mousemove", "--window", self.window, str(x), str(y),
                   "click", "--repeat", str(clicks), "--delay", "50", "4"])

    def hover(self, points):
        """The pointer moved through window points with no button pressed, one per 60 Hz frame."""
        chain = []
        for x, y in points:
            chain += ["mousemove", "--window", self.window, str(x), str(y), "sleep", f"{FRAME_S:.4f}"]
        self._run(chain)

    def drag(self, points):
        """A left-button drag through window points, one point per 60 Hz frame."""
        chain = ["mousemove", "--window", self.window, *map(str, points[0]), "mousedown", "1"]
        for x, y in points[1:]:
            chain += ["sleep", f"{FRAME_S:.4f}", "mousemove", "--window", self.window, str(x), str(y)]
        self._run(chain + ["mouseup", "1"])
