"""The table's rows from the figures of every run: summaries, floors and goals."""

import os
import statistics
import struct

from .launches import RENDERER_NAMES, RENDERERS
from .table import Row, Summary

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MiB = 1024 * 1024
RTTS_MS = (0, 50, 200)
ZOOMS = (2, 5)
CHART_RATIO = 1.15
FIRST_FRAME_RATIO = 1.1
MEMORY_RATIO = 1.15
NETWORK_SLACK_MS = 30
REST_CPU_LIMIT = 1.0
SPINNER_CPU_LIMIT = 5.0
SLOW_FRAMES_LIMIT = 1
BYTES_TO_TEXTURE = ("bytes to texture", "540x700", 5.0)
KEYSTROKE_LIMIT_MS = 16.0
READING_LIMIT_MS = 5.0


class Collected:
    """Each measure's runs, in the order they were taken, and the picture pipeline's rows.

    A run that failed is left out; a measure with no run left has no summary and no median.
    """

    def __init__(self):
        self.runs = {}
        self.pipeline = []
        # bench_place_search's figures (measures.place_search), empty when it failed.
        self.places = {}
        # bench_chart_reading's rows (measures.chart_reading), empty when it failed.
        self.reading = []
        # bench_message_catalog's rows (measures.message_catalog), empty when it failed.
        self.catalogues = []
        # Why a measure could not be taken on this machine at all.
        self.absent = {}

    def add(self, key, figures):
        self.runs.setdefault(key, []).append(figures)

    def summary(self, key, field, scale=1.0):
        runs = self.runs.get(key)
        return Summary.of([run[field] * scale for run in runs]) if runs else None

    def median(self, key, field, scale=1.0):
        summary = self.summary(key, field, scale)
        return summary.median if summary else None


def _png_pixels(relative_path):
    with open(os.path.join(SOURCE_DIR, relative_path), "rb") as png:
        width, height = struct.unpack(">II", png.read(24)[16:24])
    return width * height


def _picture_bytes(run, renderer):
    """What the application's pictures need beyond the floor's, which shows the same chart: the
    mask and the legend as 32-bit pixels (twice on OpenGL: the image and its texture, which
    llvmpipe keeps in main memory), and the chart's PNG as downloaded."""
    pixels = _png_pixels("assets/images/mgram_mask_540.png") + _png_pixels("assets/images/leg_um_ru_cbase_256.png")
    return (2 if renderer == "opengl" else 1) * 4 * pixels + run["picture_bytes"]


def _held_to(name, summary, unit, floor, goal, limit, allowance=None, absent="not measured"):
    """A row whose limit comes from another measure: without that measure it is only reported."""
    if limit is None:
        return Row(name, summary, unit, floor, goal + " (not measured)", absent=absent)
    return Row(name, summary, unit, floor, f"{goal} = {limit:.0f} {unit}", limit, allowance, absent)


def _to_floor(collected, name, app, floor, field, ratio, scale, unit, allowance=0.0, allowance_text=""):
    floor_value = collected.median(floor, field, scale)
    return _held_to(name, collected.summary(app, field, scale), unit, floor_value,
                    f"≤ {ratio:g} × floor{allowance_text}",
                    None if floor_value is None else ratio * floor_value + allowance, allowance)


def _renderers():
    """(application's key, floor's key, label) of each renderer, and of the application as a
    user starts it, held to the floor of the renderer it chooses."""
    return [(f"app {renderer}", f"floor {renderer}", RENDERER_NAMES[renderer]) for renderer in RENDERERS] \
        + [("app as started", "floor software", RENDERER_NAMES[None])]


def _startup(collected):
    rows = []
    for field, label, ratio in (("first_frame", "first frame", FIRST_FRAME_RATIO),
                                ("chart", "chart on screen", CHART_RATIO)):
        for app, floor, renderer in _renderers():
            rows.append(_to_floor(collected, f"{label}, {renderer}", app, floor, field, ratio, 1000, "ms"))
    https = [(f"https {rtt}", rtt, "") for rtt in RTTS_MS] + [("https no update-info", RTTS_MS[-1], ", no update-info")]
    for key, rtt, suffix in https:
        first_ms = collected.median(key, "first_frame", 1000)
        absent = collected.absent.get(key, "not measured")
        rows.append(Row(f"first frame, HTTPS, {rtt} ms per answer{suffix}", collected.summary(key, "first_frame", 1000),
                        "ms", absent=absent))
        rows.append(_held_to(f"chart on screen, HTTPS, {rtt} ms per answer{suffix}",
                             collected.summary(key, "chart", 1000), "ms", None,
                             f"≤ max(first frame, 2 × {rtt}) + {NETWORK_SLACK_MS}",
                             None if first_ms is None else max(first_ms, 2 * rtt) + NETWORK_SLACK_MS, absent=absent))
    rows += [
        Row(f"kept chart shown at start-up, {RTTS_MS[-1]} ms per answer", collected.summary("kept", "kept", 1000),
            "ms"),
        Row("of which after the first frame", collected.summary("kept", "kept_after_first", 1000), "ms", None,
            "0: the first frame shows it", 0),
        # Prepared before the launch: a real service's own time is not the application's either.
        Row("from the picture's request to the stand-in's answer (bytes prepared)",
            collected.summary("app software", "standin_ms"), "ms"),
        Row("longest frame from the page's answer to the chart and its values read, software renderer",
            collected.summary("app software", "load_longest_frame_ms"), "ms"),
        Row("frames over 16 ms from the page's answer to the chart and its values read, software renderer",
            collected.summary("app software", "load_slow_frames"), "", None,
            f"≤ {SLOW_FRAMES_LIMIT}: the GUI thread held one frame at most", SLOW_FRAMES_LIMIT),
    ]
    return rows


def _resources(collected):
    rows = []
    for renderer in RENDERERS:
        app, floor = f"app {renderer}", f"floor {renderer}"
        rested = collected.runs.get(app)
        pictures = statistics.median(_picture_bytes(run, renderer) for run in rested) / MiB if rested else 0.0
        for field, name in (("hwm", "peak RSS (VmHWM), chart shown"), ("rss", "resting RSS (VmRSS), 5 s idle")):
            rows.append(_to_floor(collected, f"{name}, {RENDERER_NAMES[renderer]}", app, floor, field,
                                  MEMORY_RATIO, 1 / MiB, "MiB", pictures, f" + {pictures:.1f} mask, legend, PNG"))
    for renderer in RENDERERS:
        app, floor = f"app {renderer}", f"floor {renderer}"
        rows += [
            Row(f"CPU at rest, chart shown (10 s), {RENDERER_NAMES[renderer]}", collected.summary(app, "cpu"), "%",
                collected.median(floor, "cpu"), f"< {REST_CPU_LIMIT:g} % of a core", REST_CPU_LIMIT),
            Row(f"frames drawn at rest, chart shown, {RENDERER_NAMES[renderer]}", collected.summary(app, "fps"),
                "fps", collected.median(floor, "fps")),
        ]
    rows += [
        Row("CPU while a load hangs (10 s)", collected.summary("hang", "cpu"), "%", None,
            f"≤ {SPINNER_CPU_LIMIT:g} % of a core", SPINNER_CPU_LIMIT),
        Row("frames drawn while a load hangs", collected.summary("hang", "fps"), "fps"),
    ]
    return rows


def _kept_folder(collected):
    return [Row("kept charts' folder after 30 towns: files", collected.summary("kept folder", "files"), "", None,
                "≤ 5 towns", 5),
            Row("kept charts' folder after 30 towns: size", collected.summary("kept folder", "bytes", 1 / 1024),
                "KiB")]


def _pipeline(collected):
    goal_step, goal_picture, limit = BYTES_TO_TEXTURE
    rows = []
    for step, picture, summary, cpu in collected.pipeline:
        held = (step, picture) == (goal_step, goal_picture)
        rows.append(Row(f"pipeline: {step}, {picture} (CPU {cpu:.1f} ms)", summary, "ms", None,
                        f"≤ {limit:g} ms" if held else "report", limit if held else None))
    return rows or [Row("picture pipeline", None, "ms")]


def _places(collected):
    places = collected.places
    if not places:
        return [Row("place search", None, "ms")]
    memory = places["rss_added"] / MiB
    return [
        Row(f"keystroke → results (whole gazetteer, {places['towns']} towns)", places["keystroke"], "ms", None,
            f"≤ {KEYSTROKE_LIMIT_MS:g} ms, one frame", KEYSTROKE_LIMIT_MS),
        Row(f"gazetteer load (the first {places['first_load_ms']:.0f} ms)", places["load"], "ms"),
        Row(f"memory the gazetteer adds (RSS; anonymous {places['anonymous_added'] / MiB:.1f} MiB)",
            Summary(memory, memory, memory), "MiB"),
    ]


def _reading(collected):
    return [Row(f"numbers read off the service's picture, {name}, {size} ({values} values; CPU {cpu:.2f} ms)",
                summary, "ms", None, f"≤ {READING_LIMIT_MS:g} ms", READING_LIMIT_MS)
            for name, size, summary, cpu, values in collected.reading] or [Row("numbers read off the picture", None, "ms")]


def _catalogues(collected):
    return [Row(f"message catalogue read: {name} ({size / MiB:.1f} MiB)", summary, "ms")
            for name, size, summary in collected.catalogues] or [Row("message catalogue read", None, "ms")]


def _storm(collected):
    storm = "resize storm (2 s, 120 sizes, RTT 50 ms)"
    return [Row(f"{storm}: {name}", collected.summary("storm", field, scale), unit)
            for name, field, scale, unit in (
                ("time taken", "seconds", 1, "s"),
                ("builds", "builds", 1, ""),
                ("loads started", "loads", 1, ""),
                ("charts composed", "charts", 1, ""),
                ("bytes served", "bytes", 1 / 1024, "KiB"),
                ("RSS before", "rss_before", 1 / MiB, "MiB"),
                ("RSS after", "rss_after", 1 / MiB, "MiB"),
                ("RSS 10 s later", "rss_later", 1 / MiB, "MiB"),
            )]


def _silent(collected):
    silent = "silent server (100 reloads, then a 5 s resize storm)"
    return [Row(f"{silent}: {name}", collected.summary("silent", field), "")
            for name, field in (
                ("loads started", "loads"),
                ("loads ended by the time limit", "failed"),
                ("threads before", "threads_before"),
                ("threads at the peak", "threads_peak"),
                ("threads 35 s later", "threads_after"),
                ("descriptors before", "fds_before"),
                ("descriptors at the peak", "fds_peak"),
                ("descriptors 35 s later", "fds_after"),
            )] + [
        Row("5700x5700 picture refused: from its request", collected.summary("huge picture", "refused_ms"), "ms"),
        Row("5700x5700 picture refused: worst frame meanwhile", collected.summary("huge picture", "worst_frame_ms"),
            "ms", None, "≤ 20 ms", 20),
    ]


def _frames(collected):
    rows = []
    for renderer in RENDERERS:
        for zoom in ZOOMS:
            key = f"frames {renderer} {zoom}"
            frames = len(collected.runs.get(key, []))
            rows.append(Row(f"frame cost, zoom + pan {zoom}x, {RENDERER_NAMES[renderer]} ({frames} frames)",
                            collected.summary(key, "ms"), "ms"))
    for renderer in RENDERERS:
        key = f"pointer {renderer}"
        frames = len(collected.runs.get(key, []))
        rows += [
            Row(f"frame cost, pointer moving over the chart, {RENDERER_NAMES[renderer]} ({frames} frames)",
                collected.summary(key, "ms"), "ms"),
            Row(f"frames over 16 ms, pointer moving over the chart (4 s), {RENDERER_NAMES[renderer]}",
                collected.summary(f"pointer slow {renderer}", "count"), "", None, "0", 0),
        ]
    return rows


def rows(collected):
    return _startup(collected) + _resources(collected) + _kept_folder(collected) + _pipeline(collected) \
        + _places(collected) + _reading(collected) + _catalogues(collected) + _storm(collected) \
        + _silent(collected) + _frames(collected)
