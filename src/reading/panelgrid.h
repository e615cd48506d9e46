#pragma once

#include "picturepixels.h"

#include <QList>
#include <QRect>

// The dotted grid inside a panel's frame: the rows and columns along which every other pair of
// pixels is darkened (two on, two off), over the plot or over a fill alike. The frame's own
// lines are not among them.
class PanelGrid {
public:
    // panel must lie inside the picture.
    static PanelGrid find(const PicturePixels &pixels, const QRect &panel);

    QList<int> rows() const;
    bool isRow(int y) const { return lineAt(m_rows, y) != nullptr; }
    bool isColumn(int x) const { return lineAt(m_columns, x) != nullptr; }
    // Whether the pixel is one of the grid's dots.
    bool isDot(int x, int y) const;

private:
    struct Line {
        int at;
        // Where the dots start along the line: pixels first + 4k and first + 4k + 1 are dots.
        int first;
    };

    static const Line *lineAt(const QList<Line> &lines, int at);
    static bool isDotOf(const Line *line, int along);

    QList<Line> m_rows;
    QList<Line> m_columns;
};
