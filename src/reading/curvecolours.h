#pragma once

#include <QColor>

// What the meteogram's colours are: the curves and bars the values are read from, what they are
// drawn on, and what may hide them.
class CurveColours {
public:
    // The 2 m temperature and the gusts: pure red, and its anti-aliased blends with paper and with
    // the lines under it, such as (237,1,20) or (252,113,113). Not the brown (165,42,42) of the
    // marks drawn over the temperature.
    static bool isRed(QRgb pixel);
    // How much red a pixel holds, for a curve's weighted centre.
    static int redness(QRgb pixel);
    // Next to a red curve: something drawn over it (a grid dot, the frame, a brown mark), unlike
    // paper, anti-aliased red or a blue line it is drawn on.
    static bool hidesRed(QRgb pixel);

    // The mean wind's dark blue (17,17,153), and its blends that are mostly line.
    static bool isWindLine(QRgb pixel);
    // Next to the wind line: a grid dot, the frame, a gust dash.
    static bool hidesWindLine(QRgb pixel);

    // The precipitation bars' green (20,176,20).
    static bool isBar(QRgb pixel);

    // The plot's background: white, the night's grey, the cream around the panels, the faint logo.
    static bool isPaper(QRgb pixel);
    // The coloured fill under the pressure curve.
    static bool isFill(QRgb pixel);
    // The black of the pressure curve, anti-aliased rows excluded.
    static bool isBlack(QRgb pixel);
    // Grid dots and the frame on paper.
    static bool isDark(QRgb pixel);
};
