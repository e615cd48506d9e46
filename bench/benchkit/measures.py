"""One launch of a program per function: each takes its figures and leaves nothing running."""

import contextlib
import os
import re
import subprocess
import time

from .display import Xvfb
from .launches import CHART, FLOOR_PICTURE, FRAME, FRAME_COST, KEPT, THREADED_PASS, THREADED_SYNC
from .process import BenchError
from .servers import PICTURE_PATH, HangListener, StandIn
from .table import Summary
from .xinput import XInput

IDLE_S = 5.0
CPU_WINDOW_S = 10.0
LOAD_TIMEOUT_S = 60.0

# Where the chart is in the 1200x800 window: right of the legend pane, below the heading.
CHART_POINT = (750, 420)
LOAD = r"-> getPage\("
# Logged once the page has answered, as the picture is asked for.
PICTURE_ASKED = r"-> getImage\("
# Logged once the chart's numbers have been read off its picture.
VALUES_READ = r"-> Values read: "
WHEEL_STEP = 1.1
# One frame at 60 Hz: a frame that takes longer holds the GUI thread past the display's next one.
FRAME_BUDGET_MS = 16


def _sleep_until(launched, moment):
    time.sleep(max(0.0, moment - launched.now()))


def _cpu_and_frames(launched, seconds):
    """Share of one core the program used over the next `seconds`, and its frames per second."""
    start, used = launched.now(), launched.cpu_seconds()
    time.sleep(seconds)
    end, used = launched.now(), launched.cpu_seconds() - used
    frames = len(launched.lines(FRAME, start, end))
    return {"cpu": 100.0 * used / (end - start), "fps": frames / (end - start)}


@contextlib.contextmanager
def _running(launched):
    try:
        yield launched
    finally:
        launched.stop()


@contextlib.contextmanager
def _app_with_standin(launches, display, delay_ms, update_info=True, renderer=None, keep_charts=False, tls=False):
    """The application against a stand-in that has drawn the default place's picture already:
    a service's own drawing time is not the application's."""
    standin = StandIn(launches.build_dir, delay_ms, launches.environment(), tls=tls)
    try:
        standin.prepare()
        info = standin.base_url + "/update-info.json" if update_info else ""
        with _running(launches.app(display, standin.base_url, info, renderer, keep_charts,
                                   trust_test_ca=tls)) as app:
            yield app, standin
    finally:
        standin.stop()


def _frame_showing(app, moment, threaded):
    """The first frame that shows the scene as it was at `moment`.

    The basic and software loops draw on the GUI thread, so any frame logged after `moment` was
    drawn after it. The threaded loop's render thread may log, after `moment`, a frame whose
    scene it took before. The scene of `moment` goes over at the GUI thread's next
    synchronisation, which the render thread's next pass takes; that pass's frame is the first
    one the render thread logs after it starts. (The GUI thread's own line saying it is done
    comes too late for the first frames: it waits for the whole of them, not just the sync.)
    """
    if threaded:
        handed = app.wait_for(THREADED_SYNC, since=moment, timeout=LOAD_TIMEOUT_S)
        moment = app.wait_for(THREADED_PASS, since=handed.at, timeout=LOAD_TIMEOUT_S).at
    return app.wait_for(FRAME, since=moment, timeout=LOAD_TIMEOUT_S)


def _shown(launched, mark):
    """Seconds from start to the first frame, and to the first frame showing the scene as it was
    at the first line matching `mark`."""
    first = launched.wait_for(FRAME, timeout=LOAD_TIMEOUT_S)
    marked = launched.wait_for(mark, timeout=LOAD_TIMEOUT_S)
    shown = _frame_showing(launched, marked.at, "[render thread" in first.text)
    return first.at, shown.at


def _chart(app):
    """Seconds from start to the first frame, and to the first frame with the chart composed."""
    return _shown(app, CHART)


def _resting(launched, shown_at):
    """Memory after IDLE_S seconds of nothing, then the CPU used over the next CPU_WINDOW_S."""
    _sleep_until(launched, shown_at + IDLE_S)
    figures = {"rss": launched.status("VmRSS"), "hwm": launched.status("VmHWM")}
    figures.update(_cpu_and_frames(launched, CPU_WINDOW_S))
    return figures


def _picture_serving_ms(app, standin):
    """From the application asking for the picture to the stand-in logging its answer, which it
    does once it has the bytes (kept from its preparation) and before it waits the added delay."""
    asked = app.started + app.wait_for(PICTURE_ASKED).at
    answered = next(moment for path, _, moment in standin.answers() if path == PICTURE_PATH)
    return (answered - asked) * 1000


def _load_end_frames(app, shown_at):
    """The frames from the page's answer to the first frame with the chart or to the chart's
    values read off its picture, whichever comes later: the longest, and how many took longer
    than a frame. With the software renderer a frame is drawn on the GUI thread, so its time is
    time the GUI thread could not handle input."""
    asked = app.wait_for(PICTURE_ASKED).at
    read = app.wait_for(VALUES_READ, since=asked, timeout=LOAD_TIMEOUT_S).at
    costs = [int(FRAME_COST.search(line.text).group(1))
             for line in app.lines(FRAME_COST.pattern, asked, max(shown_at, read))]
    return {"load_longest_frame_ms": max(costs, default=0),
            "load_slow_frames": sum(cost > FRAME_BUDGET_MS for cost in costs)}


def _picture_bytes(standin):
    """The chart's PNG bytes as downloaded."""
    return {"picture_bytes": sum(size for path, size, _ in standin.answers() if path == PICTURE_PATH)}


def chart_run(launches, delay_ms, renderer=None, update_info=True, rest=False, tls=False):
    """The application against the stand-in in a real window with a renderer of RENDERERS (or
    its own choice): first frame, chart, the frames of the load's end, then rest."""
    with Xvfb() as display, _app_with_standin(launches, display.name, delay_ms, update_info, renderer,
                                              tls=tls) as (app, standin):
        first, shown = _chart(app)
        figures = {"first_frame": first, "chart": shown, "standin_ms": _picture_serving_ms(app, standin)}
        figures.update(_load_end_frames(app, shown))
        if rest:
            figures.update(_resting(app, shown))
            figures.update(_picture_bytes(standin))
        return figures


def _wait_for_file(path, timeout_s=LOAD_TIMEOUT_S):
    deadline = time.monotonic() + timeout_s
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            raise BenchError(f"{path} did not appear within {timeout_s:g} s")
        time.sleep(0.02)


def kept_chart_run(launches, delay_ms):
    """A second start of the same town, whose chart the first start kept, against a service
    `delay_ms` away: the first frame, and the first frame that shows the kept chart."""
    with Xvfb() as display:
        with _app_with_standin(launches, display.name, 0) as (app, _):
            app.wait_for(CHART, timeout=LOAD_TIMEOUT_S)
            _wait_for_file(os.path.join(launches.charts_folder(), "chart-339-241.bin"))
        with _app_with_standin(launches, display.name, delay_ms, keep_charts=True) as (app, _):
            first = app.wait_for(FRAME, timeout=LOAD_TIMEOUT_S)
            kept = app.wait_for(KEPT, timeout=LOAD_TIMEOUT_S)
            shown = _frame_showing(app, kept.at, "[render thread" in first.text)
            return {"first_frame": first.at, "kept": shown.at, "kept_after_first": shown.at - first.at}


def kept_charts_folder_run(launches, places=30):
    """The charts folder after the application has shown `places` towns, one start each."""
    standin = StandIn(launches.build_dir, 0, launches.environment())
    try:
        for place in range(places):
            row, col = str(300 + place), str(200 + place)
            stored = {"prefs.city": f"Town {place}", "prefs.row": row, "prefs.col": col}
            with _running(launches.app(None, standin.base_url, "", keep_charts=place > 0,
                                       preferences=stored)) as app:
                app.wait_for(CHART, timeout=LOAD_TIMEOUT_S)
                _wait_for_file(os.path.join(launches.charts_folder(), f"chart-{row}-{col}.bin"))
    finally:
        standin.stop()
    folder = launches.charts_folder()
    names = os.listdir(folder)
    return {"files": len(names), "bytes": sum(os.path.getsize(os.path.join(folder, name)) for name in names)}


def floor_picture(launches):
    """A file with the stand-in's picture of the default place, as it serves it: the floor shows
    the very bytes the application downloads."""
    path = launches.file("floor-picture.png")
    if not os.path.exists(path):
        standin = StandIn(launches.build_dir, 0, launches.environment())
        try:
            picture = standin.prepare()
        finally:
            standin.stop()
        with open(path, "wb") as kept:
            kept.write(picture)
    return path


# A line's own stamp, "[2027-01-02 23:26:53.011384] ", and numbers that change from run to run:
# without them, the same step has the same name in every run.
_STAMP = re.compile(r"\[\d{4}-\d\d-\d\d [\d:.]+\] ")
_VARYING = re.compile(r"\d+")


def _steps(launched, until):
    """The program's log from its start to `until`: (seconds, step) pairs, each step named by its
    line without what changes between runs, the frames counted."""
    steps, frames = [], 0
    for line in launched.lines(until=until):
        if re.search(FRAME, line.text):
            frames += 1
            steps.append((line.at, f"frame {frames}"))
        elif "[render thread" not in line.text and "[gui thread]" not in line.text:
            steps.append((line.at, _VARYING.sub("N", _STAMP.sub("", line.text))[:90]))
    return steps


def timeline_run(launches, renderer=None, floor=False, delay_ms=0, tls=False):
    """One launch's way from exec to the chart on screen, step by step: the application as a
    user starts it or with a renderer of RENDERERS (against the stand-in with `delay_ms` per
    answer, over HTTPS when `tls`), or the floor program with one."""
    if floor:
        with Xvfb() as display, _running(launches.floor(display.name, floor_picture(launches), renderer)) as shown:
            return _steps(shown, _shown(shown, FLOOR_PICTURE)[1])
    with Xvfb() as display, _app_with_standin(launches, display.name, delay_ms, renderer=renderer,
                                              tls=tls) as (app, _):
        return _steps(app, _chart(app)[1])


def floor_run(launches, renderer, rest=False):
    """The floor program in a real window with a renderer of RENDERERS: first frame, the first
    frame with its picture, then memory and CPU at rest."""
    picture = floor_picture(launches)
    with Xvfb() as display, _running(launches.floor(display.name, picture, renderer)) as floor:
        first, shown = _shown(floor, FLOOR_PICTURE)
        figures = {"first_frame": first, "chart": shown}
        if rest:
            figures.update(_resting(floor, shown))
        return figures


def hang_run(launches, settle_s=3.0):
    """CPU while the load never ends and the progress indicator spins."""
    listener = HangListener()
    try:
        with Xvfb() as display, _running(launches.app(display.name, listener.base_url,
                                                      listener.base_url + "/update-info.json")) as app:
            first = app.wait_for(FRAME, timeout=LOAD_TIMEOUT_S).at
            _sleep_until(app, first + settle_s)
            return _cpu_and_frames(app, CPU_WINDOW_S)
    finally:
        listener.stop()


def _edge_drag_sizes(seconds=2.0, wide=1200, narrow=900, height=800):
    """Window sizes of an edge dragged in and out again at 60 Hz; always wider than high."""
    count = int(seconds * 60)
    half = count // 2
    sizes = []
    for step in range(count):
        travel = step / half if step < half else (count - step) / half
        sizes.append((round(wide - (wide - narrow) * travel), height))
    return sizes


def _quiet(standin, app, quiet_s=2.0, timeout_s=60.0):
    """Waits until neither the stand-in answers nor the application logs for `quiet_s`."""
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        served = standin.answers(standin.now() - quiet_s)
        logged = app.lines(since=app.now() - quiet_s)
        if not served and not logged:
            return
        time.sleep(0.25)


def resize_storm_run(launches, delay_ms=50, after_s=10.0):
    """Loads, bytes served and memory when the window's edge is dragged for two seconds."""
    with Xvfb() as display, _app_with_standin(launches, display.name, delay_ms) as (app, standin):
        _, shown = _chart(app)
        _sleep_until(app, shown + 1.0)
        window = XInput(display.name, app.pid)
        rss_before = app.status("VmRSS")
        storm_app, storm_standin = app.now(), standin.now()
        window.resize_storm(_edge_drag_sizes())
        seconds = app.now() - storm_app
        _quiet(standin, app)
        served = standin.answers(storm_standin)
        figures = {
            "seconds": seconds,
            "builds": len(app.lines(r"-> Screen size: ", storm_app)),
            "loads": len(app.lines(LOAD, storm_app)),
            "charts": len(app.lines(CHART, storm_app)),
            "bytes": sum(size for _, size, _ in served),
            "rss_before": rss_before,
            "rss_after": app.status("VmRSS"),
        }
        time.sleep(after_s)
        figures["rss_later"] = app.status("VmRSS")
        return figures


def huge_picture_run(launches, after_s=1.0):
    """Frame costs while a few kilobytes of PNG that claim 5700x5700 pixels are refused."""
    standin = StandIn(launches.build_dir, 0, launches.environment(), "--huge-picture")
    try:
        with Xvfb() as display, _running(launches.app(display.name, standin.base_url,
                                                      standin.base_url + "/update-info.json")) as app:
            asked = app.wait_for(r"-> getImage", timeout=LOAD_TIMEOUT_S).at
            refused = app.wait_for(r"The picture could not be loaded", since=asked, timeout=LOAD_TIMEOUT_S).at
            _sleep_until(app, refused + after_s)
            costs = [int(FRAME_COST.search(line.text).group(1))
                     for line in app.lines(FRAME, asked, refused + after_s) if FRAME_COST.search(line.text)]
            return {"refused_ms": 1000.0 * (refused - asked), "worst_frame_ms": max(costs, default=0)}
    finally:
        standin.stop()


def silent_server_run(launches, reloads=100, storm_s=5.0, limit_s=30.0):
    """Threads and descriptors while loads hang on a server that never answers: 100 reloads,
    then a 5 s edge drag; then again once the requests' time limit has passed."""
    listener = HangListener()
    try:
        with Xvfb() as display, _running(launches.app(display.name, listener.base_url, "")) as app:
            app.wait_for(FRAME, timeout=LOAD_TIMEOUT_S)
            time.sleep(1.0)
            threads_before, fds_before = app.counts()
            window = XInput(display.name, app.pid)
            start = app.now()
            window.keys("F5", reloads)
            window.resize_storm(_edge_drag_sizes(storm_s))
            time.sleep(0.5)
            threads_peak, fds_peak = app.counts()
            loads = len(app.lines(LOAD, start))
            _sleep_until(app, start + limit_s + 5.0)
            threads_after, fds_after = app.counts()
            return {"loads": loads, "builds": len(app.lines(r"-> Screen size: ", start)),
                    "threads_before": threads_before, "fds_before": fds_before,
                    "threads_peak": threads_peak, "fds_peak": fds_peak,
                    "threads_after": threads_after, "fds_after": fds_after,
                    "failed": len(app.lines(r"did not answer", start))}
    finally:
        listener.stop()


def _pan_path(start, steps=30, stride=6):
    """Left, up, then right: never down, where a fast drag would reload the chart."""
    x, y = start
    path = [(x, y)]
    for dx, dy in ((-stride, 0), (0, -stride), (stride, 0)):
        for _ in range(steps):
            x, y = x + dx, y + dy
            path.append((x, y))
    return path


def pan_zoom_run(launches, renderer, zooms, settle_s=1.0):
    """Frame costs (ms, from the render loop's lines) while zooming to each factor, then panning,
    with a renderer of RENDERERS."""
    with Xvfb() as display, _app_with_standin(launches, display.name, 0, renderer=renderer) as (app, _):
        _, shown = _chart(app)
        _sleep_until(app, shown + settle_s)
        window = XInput(display.name, app.pid)
        costs, clicks_done = {}, 0
        for zoom in zooms:
            clicks = _wheel_clicks_for(zoom) - clicks_done
            start = app.now()
            window.wheel_up(*CHART_POINT, clicks)
            window.drag(_pan_path(CHART_POINT))
            # The pan glides on after the release; its frames count too.
            time.sleep(settle_s)
            costs[zoom] = [int(FRAME_COST.search(line.text).group(1))
                           for line in app.lines(FRAME_COST.pattern, start, app.now())]
            clicks_done += clicks
        if len(app.lines(LOAD)) != 1:
            raise BenchError("the gestures reloaded the chart: the frames are not those of panning")
        return costs


def pointer_move_run(launches, renderer, seconds=4.0, stride=4, settle_s=1.0):
    """Frame costs (ms) while the pointer moves across the chart for `seconds`, one step per 60 Hz
    frame, with a renderer of RENDERERS: the hour under the pointer follows it, and its label
    moves at each new hour. The stand-in's run is a few hours old, so the now line shows too."""
    with Xvfb() as display, _app_with_standin(launches, display.name, 0, renderer=renderer) as (app, _):
        _, shown = _chart(app)
        _sleep_until(app, shown + settle_s)
        window = XInput(display.name, app.pid)
        x, y = CHART_POINT
        steps = int(seconds * 60)
        # Back and forth over 240 px, some 35 hours of the picture.
        path = [(x - 120 + abs((step * stride) % 480 - 240), y) for step in range(steps)]
        start = app.now()
        window.hover(path)
        return [int(FRAME_COST.search(line.text).group(1))
                for line in app.lines(FRAME_COST.pattern, start, app.now())]


def _wheel_clicks_for(zoom):
    clicks = 0
    while WHEEL_STEP ** clicks < zoom - 1e-9:
        clicks += 1
    return clicks


PIPELINE_ROW = re.compile(r"^(.+?)\s+(\d+x\d+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)$")


def picture_pipeline(launches, runs):
    """bench_picture_pipeline's rows: (step, picture, wall-clock Summary in ms, median CPU ms)."""
    program = os.path.join(launches.build_dir, "bench", "bench_picture_pipeline")
    output = subprocess.run([program, "--runs", str(runs)], env=launches.environment(), capture_output=True,
                            text=True, timeout=600, check=True).stdout
    rows = []
    for line in output.splitlines():
        found = PIPELINE_ROW.match(line)
        if found:
            step, picture, median, low, high, cpu = found.groups()
            rows.append((step, picture, Summary(float(median), float(low), float(high)), float(cpu)))
    if not rows:
        raise BenchError("bench_picture_pipeline printed no rows:\n" + output)
    return rows


READING_ROW = re.compile(r"^read (.+?) (\d+x\d+): median ([\d.]+) min ([\d.]+) max ([\d.]+) cpu ([\d.]+) ms, "
                         r"(\d+) values$", re.M)


def chart_reading(launches, runs):
    """bench_chart_reading's rows: (picture, size, wall-clock Summary in ms, median CPU ms, values read)."""
    program = os.path.join(launches.build_dir, "bench", "bench_chart_reading")
    output = subprocess.run([program, "--runs", str(runs)], env=launches.environment(), capture_output=True,
                            text=True, timeout=600, check=True).stdout
    rows = [(name, size, Summary(float(median), float(low), float(high)), float(cpu), int(values))
            for name, size, median, low, high, cpu, values in READING_ROW.findall(output)]
    if not rows:
        raise BenchError("bench_chart_reading printed no rows:\n" + output)
    return rows


CATALOGUE_ROW = re.compile(r"^catalogue (.+) \((\d+) bytes, .*\): median ([\d.]+) min ([\d.]+) max ([\d.]+) ms$", re.M)


def message_catalog(launches, runs):
    """bench_message_catalog's rows: (catalogue, its size in bytes, wall-clock Summary in ms of a read)."""
    program = os.path.join(launches.build_dir, "bench", "bench_message_catalog")
    output = subprocess.run([program, "--runs", str(runs)], env=launches.environment(), capture_output=True,
                            text=True, timeout=1200, check=True).stdout
    rows = [(name, int(size), Summary(float(median), float(low), float(high)))
            for name, size, median, low, high in CATALOGUE_ROW.findall(output)]
    if not rows:
        raise BenchError("bench_message_catalog printed no rows:\n" + output)
    return rows


PLACES_KEYSTROKE = re.compile(r"^keystroke: median ([\d.]+) min ([\d.]+) max ([\d.]+) ms over (\d+) towns$", re.M)
PLACES_LOAD = re.compile(r"^load: first ([\d.]+) median ([\d.]+) min ([\d.]+) max ([\d.]+) ms$", re.M)
PLACES_MEMORY = re.compile(r"^memory: rss (-?\d+) anonymous (-?\d+) kB added", re.M)


def place_search(launches, runs):
    """bench_place_search's summary: every keystroke's find() and the gazetteer's load (Summary in
    ms), the first load (ms), the towns searched, and the memory the gazetteer adds (bytes)."""
    program = os.path.join(launches.build_dir, "bench", "bench_place_search")
    output = subprocess.run([program, "--runs", str(runs)], env=launches.environment(), capture_output=True,
                            text=True, timeout=600, check=True).stdout
    keystroke, load, memory = (pattern.search(output) for pattern in (PLACES_KEYSTROKE, PLACES_LOAD, PLACES_MEMORY))
    if not (keystroke and load and memory):
        raise BenchError("bench_place_search printed no summary:\n" + output)
    return {
        "keystroke": Summary(*map(float, keystroke.groups()[:3])),
        "towns": int(keystroke.group(4)),
        "first_load_ms": float(load.group(1)),
        "load": Summary(*map(float, load.groups()[1:])),
        "rss_added": int(memory.group(1)) * 1024,
        "anonymous_added": int(memory.group(2)) * 1024,
    }
