"""The network side of a run: the project's stand-in service, or a listener that never answers."""

import os
import re
import select
import socket
import subprocess
import threading

from .process import BenchError, Launched

PICTURE_PATH = "/um/metco/mgram_pict.php"
ANSWER = re.compile(r" GET (\S+) -> (\d+) (\d+) bytes$")


class StandIn:
    """build/meteogram-standin with an added round-trip delay; counts what it served."""

    def __init__(self, build_dir, delay_ms, env, *options):
        self._launched = Launched(
            [os.path.join(build_dir, "meteogram-standin"), "--delay", str(delay_ms), *options], env,
            stdout=subprocess.PIPE)
        stdout = self._launched.process.stdout
        ready, _, _ = select.select([stdout], [], [], 15)
        self.base_url = stdout.readline().decode().strip() if ready else ""
        if not self.base_url.startswith("http"):
            self.stop()
            raise BenchError("the stand-in did not print its address")

    def answers(self, since=0.0):
        """(path, bytes, moment) of every answer logged since `since` seconds after the stand-in
        started; the moment is on the time.monotonic() clock, to compare with other programs'."""
        found = []
        for line in self._launched.lines(ANSWER.pattern, since):
            target, _, size = ANSWER.search(line.text).groups()
            found.append((target.split("?")[0], int(size), self._launched.started + line.at))
        return found

    def now(self):
        return self._launched.now()

    def stop(self):
        self._launched.stop()


class HangListener:
    """Accepts connections on loopback and never answers them: a load that hangs."""

    def __init__(self):
        self._socket = socket.create_server(("127.0.0.1", 0))
        self._held = []
        self.base_url = f"http://127.0.0.1:{self._socket.getsockname()[1]}"
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while True:
            try:
                connection, _ = self._socket.accept()
            except OSError:
                return
            # Kept open so that the client sees neither an answer nor a reset.
            self._held.append(connection)

    def stop(self):
        try:
            # Wakes the accepting thread, which a bare close would leave blocked.
            self._socket.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self._socket.close()
        for connection in self._held:
            connection.close()
