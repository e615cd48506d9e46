"""A private X display: Xvfb on the first free display number, gone when the block ends."""

import os
import select
import subprocess

from .process import BenchError

SCREEN = "1400x1000x24"


class Xvfb:
    def __init__(self):
        self.name = None
        self._server = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        try:
            # -displayfd lets the server pick a display number nobody else uses and tell us.
            self._server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, start_new_session=True)
            os.close(write_end)
            write_end = None
            number = self._read_line(read_end)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        if not number.isdigit():
            self.__exit__()
            raise BenchError("Xvfb did not start")
        self.name = ":" + number
        return self

    @staticmethod
    def _read_line(fd, timeout_s=15):
        """The server's "N\\n": read to the end of line, as it dies if the pipe closes early."""
        text = b""
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], timeout_s)
            chunk = os.read(fd, 32) if ready else b""
            if not chunk:
                break
            text += chunk
        return text.decode().strip()

    def __exit__(self, *_):
        if self._server and self._server.poll() is None:
            self._server.terminate()
            try:
                self._server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self._server.kill()
                self._server.wait()
