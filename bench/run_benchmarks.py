#!/usr/bin/env python3
"""Measures what users of the meteogram viewer feel and prints one table (see scripts/bench).

Every launch is isolated: its own Xvfb display, its own data folder, its own stand-in service,
and nothing it started is left running. The application and the floor program are launched in
turn, run after run, so that the machine's noise falls on both alike. A run that fails is
reported on standard error and left out; the table says which measures no run could take.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys

from benchkit import measures, report
from benchkit.launches import RENDERER_NAMES, RENDERERS, Launches, NotPermitted
from benchkit.process import BenchError
from benchkit.table import render

MIN_RUNS = 5


def progress(message):
    print(message, file=sys.stderr, flush=True)


def attempt(name, measure):
    """The figures of one run of a measure, or None when the run failed."""
    try:
        return measure()
    except NotPermitted:
        raise
    except (BenchError, OSError, subprocess.SubprocessError) as error:
        progress(f"  {name}: this run failed: {error}")
        return None


def take(collected, key, measure):
    if key in collected.absent:
        return
    try:
        figures = attempt(key, measure)
    except NotPermitted as error:
        progress(f"  {key}: {error}; left out")
        collected.absent[key] = str(error)
        return
    if figures is not None:
        collected.add(key, figures)


def measure_all(launches, runs):
    collected = report.Collected()
    progress("warming the shader caches (not measured)")
    for renderer in RENDERERS:
        attempt("warm-up", lambda: measures.chart_run(launches, 0, renderer))
        attempt("warm-up", lambda: measures.floor_run(launches, renderer))
    for run in range(1, runs + 1):
        progress(f"run {run}/{runs}: first frame, chart, memory and CPU at rest, floor and application")
        for renderer in RENDERERS:
            take(collected, f"floor {renderer}", lambda: measures.floor_run(launches, renderer, rest=True))
            take(collected, f"app {renderer}", lambda: measures.chart_run(launches, 0, renderer, rest=True))
        take(collected, "app as started", lambda: measures.chart_run(launches, 0))
        progress(f"run {run}/{runs}: chart over HTTPS")
        for rtt in report.RTTS_MS:
            take(collected, f"https {rtt}", lambda: measures.chart_run(launches, rtt, tls=True))
        take(collected, "https no update-info",
             lambda: measures.chart_run(launches, report.RTTS_MS[-1], update_info=False, tls=True))
        take(collected, "kept", lambda: measures.kept_chart_run(launches, report.RTTS_MS[-1]))
        progress(f"run {run}/{runs}: a load that hangs, a resize storm")
        take(collected, "hang", lambda: measures.hang_run(launches))
        take(collected, "storm", lambda: measures.resize_storm_run(launches))
        progress(f"run {run}/{runs}: 100 reloads and a 5 s resize storm against a silent server")
        take(collected, "silent", lambda: measures.silent_server_run(launches))
        take(collected, "huge picture", lambda: measures.huge_picture_run(launches))
        progress(f"run {run}/{runs}: zooming and panning")
        for renderer in RENDERERS:
            costs = attempt(f"frames {renderer}",
                            lambda: measures.pan_zoom_run(launches, renderer, report.ZOOMS)) or {}
            for zoom, frames in costs.items():
                for cost in frames:
                    collected.add(f"frames {renderer} {zoom:g}", {"ms": cost})
        progress(f"run {run}/{runs}: the pointer moving over the chart")
        for renderer in RENDERERS:
            frames = attempt(f"pointer {renderer}", lambda: measures.pointer_move_run(launches, renderer))
            if frames is not None:
                collected.add(f"pointer slow {renderer}", {"count": sum(cost > measures.FRAME_BUDGET_MS
                                                                        for cost in frames)})
                for cost in frames:
                    collected.add(f"pointer {renderer}", {"ms": cost})
    progress("the kept charts' folder after 30 towns")
    take(collected, "kept folder", lambda: measures.kept_charts_folder_run(launches))
    progress("picture pipeline")
    collected.pipeline = attempt("picture pipeline", lambda: measures.picture_pipeline(launches, runs)) or []
    progress("place search")
    collected.places = attempt("place search", lambda: measures.place_search(launches, runs)) or {}
    progress("numbers read off the picture")
    collected.reading = attempt("chart reading", lambda: measures.chart_reading(launches, runs)) or []
    progress("message catalogues")
    collected.catalogues = attempt("message catalogues", lambda: measures.message_catalog(launches, runs)) or []
    return collected


# The answers' delay of the timeline over HTTPS: one that the chart's goal over HTTPS is held to.
TIMELINE_RTT_MS = 50


def timelines(launches, runs):
    """Where the time to the chart goes: each program's steps with the median moment of each."""
    programs = [(f"application, {RENDERER_NAMES[renderer]}", renderer, False, {}) for renderer in (*RENDERERS, None)]
    programs.append((f"application, as a user starts it, HTTPS, {TIMELINE_RTT_MS} ms per answer", None, False,
                     {"delay_ms": TIMELINE_RTT_MS, "tls": True}))
    programs += [(f"floor, {RENDERER_NAMES[renderer]}", renderer, True, {}) for renderer in RENDERERS]
    for name, renderer, floor, link in programs:
        attempt("warm-up", lambda: measures.timeline_run(launches, renderer, floor, **link))
        moments = {}
        for _ in range(runs):
            for at, step in attempt(name, lambda: measures.timeline_run(launches, renderer, floor, **link)) or []:
                moments.setdefault(step, []).append(at)
        print(f"\n{name} (median ms from exec, of {runs} runs)")
        for step, ats in sorted(moments.items(), key=lambda item: statistics.median(item[1])):
            print(f"  {1000 * statistics.median(ats):7.1f}  {step}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=MIN_RUNS, help=f"runs per measure, at least {MIN_RUNS}")
    parser.add_argument("--build", default=os.path.join(report.SOURCE_DIR, "build-bench"),
                        help="Release build folder with meteogram, meteogram-standin and bench/")
    parser.add_argument("--timeline", action="store_true",
                        help="only the steps from exec to the chart on screen, of the application and the floor")
    arguments = parser.parse_args()
    if arguments.runs < MIN_RUNS:
        parser.error(f"--runs takes {MIN_RUNS} or more")

    # A stop from a terminal or a parent ends every launch through the finally blocks.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    launches = Launches(os.path.abspath(arguments.build))
    if arguments.timeline:
        try:
            timelines(launches, arguments.runs)
        finally:
            launches.remove()
        return 0
    try:
        rows = report.rows(measure_all(launches, arguments.runs))
    except KeyboardInterrupt:
        return 130
    finally:
        launches.remove()
    print(render(rows, arguments.runs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
