#pragma once

#include <QColor>
#include <QImage>

// The mask laid over the chart part of a picture (the part below its 120-row header band),
// size x size for a picture that is size pixels wide. Layout, for size S:
//   - an opaque light strip (stripColor) over the bottom `strip` rows, y in [S-14, S-1],
//     and over the right `strip` columns, x in [S-14, S-1]: the bare edge of the chart;
//   - a frame line, frameWidth pixels wide, of frameColor (semi-transparent blue-grey)
//     around the rest: rows 0-1 and S-16..S-15, columns 0-1 and S-16..S-15, within
//     x, y < S-14;
//   - fully transparent everywhere else, e.g. at (S/2, S/2).
// Pixel tests rely on these places: (S-1, S-1) is stripColor, (S/2, 0) is frameColor,
// (S/2, S/2) is transparent.
class ChartMask {
public:
    static constexpr int strip = 14;
    static constexpr int frameWidth = 2;
    static inline const QColor stripColor { 0xF5, 0xF5, 0xF5 };
    static inline const QColor frameColor { 0x60, 0x7D, 0x8B, 0x80 };

    static QImage paint(int size);
};
