"""The one table of the benchmarks: a row per measure, summarised over the runs."""

import statistics
from typing import NamedTuple


class Summary(NamedTuple):
    median: float
    low: float
    high: float

    @classmethod
    def of(cls, values):
        values = sorted(values)
        return cls(statistics.median(values), values[0], values[-1])


class Row:
    """A measure's summary over the runs, and the goal it is held to.

    `limit` is the largest median that meets the goal, or None for a figure that is only
    reported; `floor` is the same figure of the toolkit's floor program, when there is one.
    A goal's verdict carries the median's ratio: to the floor, less `allowance`, when the goal
    is a ratio to the floor, and to the limit otherwise. A measure that no run could take has no
    summary, and `absent` says why.
    """

    def __init__(self, name, summary, unit, floor=None, goal="report", limit=None, allowance=None,
                 absent="not measured"):
        self.name = name
        self.summary = summary
        self.unit = unit
        self.floor = floor
        self.goal = goal
        self.limit = limit
        self.allowance = allowance
        self.absent = absent

    def _ratio(self):
        if self.allowance is not None and self.floor:
            return f"{(self.summary.median - self.allowance) / self.floor:.2f}× floor"
        if self.limit:
            return f"{self.summary.median / self.limit:.2f}× goal"
        return None

    def verdict(self):
        if self.summary is None:
            return self.absent
        if self.limit is None:
            return "—"
        met = "yes" if self.summary.median <= self.limit else "NO"
        ratio = self._ratio()
        return f"{met}, {ratio}" if ratio else met


_FORMATS = {"s": "{:.2f} s", "ms": "{:.0f} ms", "MiB": "{:.1f} MiB", "%": "{:.1f} %", "KiB": "{:.0f} KiB",
            "fps": "{:.0f}/s", "": "{:g}"}


def _figure(value, unit):
    if value is None:
        return "—"
    if unit == "ms" and value < 100:
        return f"{value:.1f} ms"
    return _FORMATS[unit].format(value)


def render(rows, runs):
    """Markdown, so that the README can take the table as it is printed."""
    header = ["measure", "median", "min", "max", "floor app", "goal", "met"]
    body = [[row.name, *(_figure(value, row.unit) for value in row.summary or (None,) * 3),
             _figure(row.floor, row.unit), row.goal, row.verdict()] for row in rows]
    widths = [max(len(cells[column]) for cells in [header, *body]) for column in range(len(header))]

    def line(cells):
        return "| " + " | ".join(cell.ljust(width) for cell, width in zip(cells, widths)) + " |"

    rule = "|" + "|".join("-" * (width + 2) for width in widths) + "|"
    return "\n".join([f"Median, minimum and maximum over {runs} runs.", "", line(header), rule,
                      *map(line, body)])
