"""A launched program whose standard-error lines are stamped as they arrive."""

import os
import re
import signal
import subprocess
import threading
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class BenchError(Exception):
    """A measure could not be taken: the program died, or a line it should print never came."""


class Line:
    __slots__ = ("at", "text")

    def __init__(self, at, text):
        self.at = at
        self.text = text


class Launched:
    """Starts a program in its own session and keeps every stderr line with the moment it came.

    Times are seconds since the program was started (time.monotonic() just before the fork), so
    they include everything the user waits for: loading, linking, start-up of the program.
    """

    def __init__(self, argv, env, stdout=subprocess.DEVNULL):
        self._lines = []
        self._arrived = threading.Condition()
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            argv, env=env, stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE,
            start_new_session=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    @property
    def pid(self):
        return self.process.pid

    def now(self):
        return time.monotonic() - self.started

    def _read(self):
        for raw in self.process.stderr:
            line = Line(time.monotonic() - self.started, raw.decode("utf-8", "replace").rstrip("\n"))
            with self._arrived:
                self._lines.append(line)
                self._arrived.notify_all()
        with self._arrived:
            self._arrived.notify_all()

    def lines(self, pattern=None, since=0.0, until=float("inf")):
        regex = re.compile(pattern) if pattern else None
        with self._arrived:
            return [line for line in self._lines
                    if since <= line.at <= until and (regex is None or regex.search(line.text))]

    def wait_for(self, pattern, since=0.0, timeout=30.0):
        """The first line at or after `since` that matches; raises if none comes in time."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        seen = 0
        with self._arrived:
            while True:
                for line in self._lines[seen:]:
                    if line.at >= since and regex.search(line.text):
                        return line
                seen = len(self._lines)
                left = deadline - time.monotonic()
                if left <= 0 or (self.process.poll() is not None and not self._reader.is_alive()):
                    tail = "\n".join(line.text for line in self._lines[-15:])
                    raise BenchError(f"{os.path.basename(self.process.args[0])}: no line matching "
                                     f"{pattern!r} (exit status {self.process.poll()}); last lines:\n{tail}")
                self._arrived.wait(min(left, 0.2))

    def status(self, field):
        """A field of /proc/PID/status in bytes (VmRSS, VmHWM)."""
        with open(f"/proc/{self.pid}/status") as status:
            for entry in status:
                name, _, value = entry.partition(":")
                if name == field:
                    return int(value.split()[0]) * 1024
        raise BenchError(f"no {field} in /proc/{self.pid}/status")

    def counts(self):
        """Threads and open descriptors of the process now."""
        return len(os.listdir(f"/proc/{self.pid}/task")), len(os.listdir(f"/proc/{self.pid}/fd"))

    def cpu_seconds(self):
        """User plus system time of every thread so far."""
        with open(f"/proc/{self.pid}/stat") as stat:
            # The command name may hold spaces: fields are counted after its closing bracket.
            fields = stat.read().rpartition(")")[2].split()
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS

    def stop(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
            except ProcessLookupError:
                pass
        self._reader.join(timeout=5)
