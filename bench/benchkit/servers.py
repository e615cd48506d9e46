"""The network side of a run: the project's stand-in service, or a listener that never answers."""

import os
import re
import select
import socket
import ssl
import subprocess
import threading
import urllib.request

from .launches import TEST_CA
from .process import BenchError, Launched

PAGE_PATH = "/um/php/meteorogram_map_um.php"
PICTURE_PATH = "/um/metco/mgram_pict.php"
ANSWER = re.compile(r" GET (\S+) -> (\d+) (\d+) bytes$")
RUN = re.compile(r'UM_SYYYY="(\d{4})";var UM_SMM="(\d\d)";var UM_SDD="(\d\d)";var UM_SST="(\d\d)"')
TLS_FOLDER = os.path.dirname(TEST_CA)
# The place the application shows when nothing is stored.
DEFAULT_PLACE = ("339", "241")


class StandIn:
    """build/meteogram-standin with an added round-trip delay, over HTTPS with the test
    certificate when `tls`; counts what it served."""

    def __init__(self, build_dir, delay_ms, env, *options, tls=False):
        if tls:
            options += ("--cert", os.path.join(TLS_FOLDER, "server.pem"),
                        "--key", os.path.join(TLS_FOLDER, "server.key"))
        # Straight to loopback, whatever proxy the calling shell names.
        self._opener = urllib.request.build_opener(
            urllib.request.ProxyHandler({}),
            urllib.request.HTTPSHandler(context=ssl.create_default_context(cafile=TEST_CA)))
        self._prepared_at = 0.0
        self._launched = Launched(
            [os.path.join(build_dir, "meteogram-standin"), "--delay", str(delay_ms), *options], env,
            stdout=subprocess.PIPE)
        stdout = self._launched.process.stdout
        ready, _, _ = select.select([stdout], [], [], 15)
        self.base_url = stdout.readline().decode().strip() if ready else ""
        if not self.base_url.startswith("http"):
            self.stop()
            raise BenchError("the stand-in did not print its address")

    def _get(self, target):
        try:
            with self._opener.open(self.base_url + target, timeout=30) as answer:
                return answer.read()
        except OSError as error:
            raise BenchError(f"the stand-in did not answer {target}: {error}") from error

    def prepare(self, place=DEFAULT_PLACE):
        """Asks for the picture of the place's latest run, as the application will, so that the
        stand-in has drawn it before anything is timed; gives the picture's bytes."""
        found = RUN.search(self._get(PAGE_PATH).decode("utf-8", "replace"))
        if not found:
            raise BenchError("the stand-in's page names no run")
        row, col = place
        picture = self._get(f"{PICTURE_PATH}?ntype=0u&fdate={''.join(found.groups())}&row={row}&col={col}&lang=en")
        self._prepared_at = self.now()
        return picture

    def answers(self, since=None):
        """(path, bytes, moment) of every answer logged since `since` seconds after the stand-in
        started, or else since it was prepared (its own requests are not counted); the moment is
        on the time.monotonic() clock, to compare with other programs'."""
        found = []
        for line in self._launched.lines(ANSWER.pattern, self._prepared_at if since is None else since):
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
