"""Starting the application or the floor program in an isolated environment."""

import json
import os
import re
import shutil
import subprocess
import tempfile

from .process import BenchError, Launched

# A frame drawn, as the render loops log it with qt.scenegraph.time.renderloop: "frame rendered
# in 12ms, ..." (basic and threaded), "Frame rendered with 'software' renderloop in 12ms, ...".
# The threaded loop also logs a pass that drew nothing because the window was not ready yet, with
# 0 in every part: that pass showed no frame.
FRAME = r"[Ff]rame rendered (?!in 0ms, sync=0, render=0, swap=0$)"
FRAME_COST = re.compile(FRAME + r"(?:with '[^']*' renderloop )?in (\d+) ?ms")
# The threaded loop: its GUI thread starting to hand a scene over, and its render thread starting
# a pass, whose synchronisation takes the scene handed over before it.
THREADED_SYNC = r"\[gui thread\] polishAndSync: start"
THREADED_PASS = r"\[render thread [^\]]*\] syncAndRender: start"
CHART = r"-> Mask: "
# A kept chart put on screen while the load runs.
KEPT = r"-> Kept chart shown: "
# The floor program's picture, ready to be drawn.
FLOOR_PICTURE = r"Picture ready: "

# Qt Quick's renderer, as the environment asks for it. OpenGL is Mesa's llvmpipe under Xvfb; the
# application asked for nothing chooses for itself (the software renderer under Xvfb, after asking
# a child process for OpenGL's renderer).
RENDERERS = {"software": {"QT_QUICK_BACKEND": "software"}, "opengl": {"QSG_RHI_BACKEND": "opengl"}}
RENDERER_NAMES = {"software": "software renderer", "opengl": "OpenGL (llvmpipe)", None: "as a user starts it"}
TEST_CA = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                       "tests", "data", "tls", "ca.pem")

# Variables of the calling shell that would change what is measured.
_INHERITED_NOT = re.compile(r"^(QT_|QSG_|QML_|METEOGRAM_|DISPLAY$|WAYLAND_|XDG_|LIBGL_|GALLIUM_|MESA_)")


class NotPermitted(BenchError):
    """The machine does not allow what a measure needs; every run of it would fail alike."""


class Launches:
    """Builds each launch's environment: its own data folder, one cache shared by all launches.

    The cache (Mesa's and Qt's compiled shaders) is shared on purpose: users start a program
    with a warm cache, and the benchmark warms it with a launch that is not measured.
    """

    def __init__(self, build_dir):
        self.build_dir = build_dir
        self._root = tempfile.mkdtemp(prefix="meteogram-bench-")
        self._base = {key: value for key, value in os.environ.items() if not _INHERITED_NOT.match(key)}
        self._base.update({
            "XDG_CACHE_HOME": os.path.join(self._root, "cache"),
            "XDG_CONFIG_HOME": os.path.join(self._root, "config"),
            "XDG_RUNTIME_DIR": os.path.join(self._root, "runtime"),
            "QT_LOGGING_RULES": "qt.scenegraph.time.renderloop=true",
        })
        for folder in ("cache", "config", "runtime"):
            os.makedirs(os.path.join(self._root, folder), mode=0o700)
        self._count = 0

    def environment(self, display=None, **extra):
        """A launch's environment: offscreen without a display, its own XDG_DATA_HOME."""
        self._count += 1
        data = os.path.join(self._root, f"data-{self._count}")
        os.makedirs(data)
        env = dict(self._base, XDG_DATA_HOME=data)
        if display:
            env["DISPLAY"] = display
        else:
            env["QT_QPA_PLATFORM"] = "offscreen"
        env.update({key: value for key, value in extra.items() if value is not None})
        return env

    def charts_folder(self):
        """Where the application keeps its last charts: in the shared cache."""
        return os.path.join(self._root, "cache", "Meteogram", "meteogram", "charts")

    def app(self, display, service_url, update_info_url, renderer=None, keep_charts=False, preferences=None,
            trust_test_ca=False):
        """The application with a renderer of RENDERERS, or choosing its own; it starts without
        kept charts unless `keep_charts`, with these stored settings (a dict of the preferences
        file's members) when given, trusting the test CA besides the system's when asked."""
        env = self.environment(display, METEOGRAM_SERVICE_URL=service_url,
                               METEOGRAM_UPDATE_INFO_URL=update_info_url, **RENDERERS.get(renderer, {}))
        if not keep_charts:
            shutil.rmtree(self.charts_folder(), ignore_errors=True)
        if preferences is not None:
            folder = os.path.join(env["XDG_DATA_HOME"], "Meteogram", "meteogram")
            os.makedirs(folder)
            with open(os.path.join(folder, "preferences.json"), "w", encoding="utf-8") as stored:
                json.dump(preferences, stored, ensure_ascii=False)
        argv = [os.path.join(self.build_dir, "meteogram")]
        if trust_test_ca:
            argv = self._with_certificates(argv)
        return Launched(argv, env)

    def _with_certificates(self, argv):
        """`argv` run where /etc/ssl/certs holds the test CA, which Qt then trusts as a system
        certificate: Qt reads no variable naming other certificates. A mount namespace of an
        unprivileged user namespace makes that so for this process alone; exec keeps its pid."""
        folder = os.path.join(self._root, "certs")
        if not os.path.isdir(folder):
            os.makedirs(folder)
            shutil.copy(TEST_CA, folder)
            subprocess.run(["openssl", "rehash", folder], check=True, capture_output=True)
        check = subprocess.run(["unshare", "-rm", "true"], capture_output=True, text=True)
        if check.returncode != 0:
            raise NotPermitted(f"unshare -rm is not permitted here: {check.stderr.strip()}")
        return ["unshare", "-rm", "sh", "-c", 'mount --bind "$0" /etc/ssl/certs && exec "$@"', folder, *argv]

    def floor(self, display, picture, renderer):
        """The floor program showing the picture file with a renderer of RENDERERS."""
        return Launched([os.path.join(self.build_dir, "bench", "floor", "bench_floor"), picture],
                        self.environment(display, **RENDERERS[renderer]))

    def file(self, name):
        """A path of this benchmark's own folder, removed with it."""
        return os.path.join(self._root, name)

    def remove(self):
        shutil.rmtree(self._root, ignore_errors=True)
