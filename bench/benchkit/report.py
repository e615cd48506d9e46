"""The table's rows from the figures of every run: summaries, floors and goals."""

import os
import statistics
import struct

from .table import Row, Summary

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MiB = 1024 * 1024
RTTS_MS = (0, 50, 200)
BACKENDS = {"llvmpipe": "Xvfb + llvmpipe", "software": "QT_QUICK_BACKEND=software"}
ZOOMS = (2, 5)
GOAL_RATIO = 1.2
CHART_SLACK_MS = 50
REST_CPU_LIMIT = 1.0
SPINNER_CPU_LIMIT = 5.0


class Collected:
    """Each measure's runs, in the order they were taken, and the picture pipeline's rows.

    A run that failed is left out; a measure with no run left has no summary and no median.
    """

    def __init__(self):
        self.runs = {}
        self.pipeline = []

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


def _picture_bytes(run):
    """What the pictures on screen need by themselves: the chart, its mask and the legend, each
    as 32-bit pixels twice (the decoded image and its texture, which llvmpipe keeps in main
    memory), and the chart's PNG twice (as downloaded, and re-encoded for display)."""
    pixels = run["picture_pixels"] + _png_pixels("assets/images/mgram_mask_540.png") \
        + _png_pixels("assets/images/leg_um_ru_cbase_256.png")
    return 2 * 4 * pixels + 2 * run["picture_bytes"]


def _held_to(name, summary, unit, floor, goal, limit):
    """A row whose limit comes from another measure: without that measure it is only reported."""
    if limit is None:
        return Row(name, summary, unit, floor, goal + " (not measured)")
    return Row(name, summary, unit, floor, f"{goal} = {limit:.0f} {unit}", limit)


def _startup(collected):
    rows = []
    for name, app, floor in (("first frame, Xvfb + llvmpipe", "rtt0", "floor"),
                             ("first frame, offscreen", "app offscreen", "floor offscreen")):
        floor_ms = collected.median(floor, "first_frame", 1000)
        rows.append(_held_to(name, collected.summary(app, "first_frame", 1000), "ms", floor_ms,
                             f"≤ {GOAL_RATIO:g} × floor",
                             None if floor_ms is None else GOAL_RATIO * floor_ms))
    first_ms = collected.median("rtt0", "first_frame", 1000)
    charts = [(f"rtt{rtt}", rtt, f"chart shown, RTT {rtt} ms") for rtt in RTTS_MS]
    charts.append(("no update-info", RTTS_MS[-1], f"chart shown, RTT {RTTS_MS[-1]} ms, no update-info"))
    for key, rtt, name in charts:
        rows.append(_held_to(name, collected.summary(key, "chart", 1000), "ms", None,
                             f"≤ first frame + 2 × {rtt} + {CHART_SLACK_MS}",
                             None if first_ms is None else first_ms + 2 * rtt + CHART_SLACK_MS))
    rows += [
        Row(f"kept chart shown at start-up, RTT {RTTS_MS[-1]} ms", collected.summary("kept", "kept", 1000), "ms"),
        Row("of which after the first frame", collected.summary("kept", "kept_after_first", 1000), "ms", None,
            "0: the first frame shows it", 0),
    ]
    # The stand-in draws every picture it serves; a real service's own time is not in the goal either.
    rows.append(Row("of which the stand-in drawing the picture, RTT 0 ms",
                    collected.summary("rtt0", "standin_ms"), "ms"))
    return rows


def _resources(collected):
    rows = []
    rested = collected.runs.get("rtt0")
    pictures = statistics.median(_picture_bytes(run) for run in rested) / MiB if rested else 0.0
    for field, name in (("hwm", "peak RSS (VmHWM), chart shown"), ("rss", "resting RSS (VmRSS), 5 s idle")):
        floor = collected.median("floor", field, 1 / MiB)
        rows.append(_held_to(name, collected.summary("rtt0", field, 1 / MiB), "MiB", floor,
                             f"≤ {GOAL_RATIO:g} × floor + {pictures:.1f} pictures",
                             None if floor is None else GOAL_RATIO * floor + pictures))
    rows += [
        Row("CPU at rest, chart shown (10 s)", collected.summary("rtt0", "cpu"), "%",
            collected.median("floor", "cpu"), f"< {REST_CPU_LIMIT:g} % of a core", REST_CPU_LIMIT),
        Row("frames drawn at rest, chart shown", collected.summary("rtt0", "fps"), "fps",
            collected.median("floor", "fps")),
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
    return [Row(f"pipeline: {step}, {picture} (CPU {cpu:.1f} ms)", summary, "ms")
            for step, picture, summary, cpu in collected.pipeline] \
        or [Row("picture pipeline", None, "ms")]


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
    for backend, label in BACKENDS.items():
        for zoom in ZOOMS:
            key = f"frames {backend} {zoom}"
            frames = len(collected.runs.get(key, []))
            rows.append(Row(f"frame cost, zoom + pan {zoom}x, {label} ({frames} frames)",
                            collected.summary(key, "ms"), "ms"))
    return rows


def rows(collected):
    return _startup(collected) + _resources(collected) + _kept_folder(collected) + _pipeline(collected) \
        + _storm(collected) + _silent(collected) + _frames(collected)
