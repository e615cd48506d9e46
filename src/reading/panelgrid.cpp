#include "panelgrid.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A dot darkens what lies under it to an eighth or so; anything under 60 % of its brighter
// neighbour across the line counts.
constexpr int darkenedPercent = 60;
// A line whose dots show in at least this share of its periods: curves and fills drawn over it
// hide the rest.
constexpr int shownPercent = 30;
constexpr int period = 4;

// The greys of the rectangle, row by row.
class Greys {
public:
    Greys(const PicturePixels &pixels, const QRect &area)
        : m_width(area.width())
        , m_greys(size_t(area.width()) * size_t(area.height()))
    {
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < m_width; ++x)
                m_greys[size_t(y) * size_t(m_width) + size_t(x)] = pixels.grey(area.left() + x, area.top() + y);
        }
    }

    int at(int x, int y) const { return m_greys[size_t(y) * size_t(m_width) + size_t(x)]; }

private:
    int m_width;
    std::vector<int> m_greys;
};

// Where a line's dots start, when it shows the dotted pattern: darkened[i] tells whether its pixel
// i is darker than its neighbours across the line.
std::optional<int> dotsStart(const std::vector<char> &darkened)
{
    const int length = int(darkened.size());
    const int periods = length / period;
    int best = 0;
    int bestPhase = 0;
    for (int phase = 0; phase < period; ++phase) {
        int shown = 0;
        for (int i = phase; i + period <= length; i += period)
            shown += darkened[size_t(i)] && darkened[size_t(i + 1)] && !darkened[size_t(i + 2)]
                && !darkened[size_t(i + 3)];
        if (shown > best) {
            best = shown;
            bestPhase = phase;
        }
    }
    if (periods == 0 || best * 100 < periods * shownPercent)
        return std::nullopt;
    return bestPhase;
}

bool isDarkerThan(int grey, int one, int other)
{
    return grey * 100 < std::max(one, other) * darkenedPercent;
}

} // namespace

PanelGrid PanelGrid::find(const PicturePixels &pixels, const QRect &panel)
{
    PanelGrid grid;
    if (panel.width() < 3 || panel.height() < 3)
        return grid;
    const Greys greys(pixels, panel);
    // Inside the frame, whose lines are the rectangle's edges.
    const int innerWidth = panel.width() - 2;
    const int innerHeight = panel.height() - 2;
    std::vector<char> darkened(static_cast<size_t>(innerWidth));
    for (int y = 1; y <= innerHeight; ++y) {
        for (int i = 0; i < innerWidth; ++i)
            darkened[size_t(i)] = isDarkerThan(greys.at(i + 1, y), greys.at(i + 1, y - 1), greys.at(i + 1, y + 1));
        if (const std::optional<int> start = dotsStart(darkened))
            grid.m_rows.append({ panel.top() + y, panel.left() + 1 + *start });
    }
    darkened.resize(size_t(innerHeight));
    for (int x = 1; x <= innerWidth; ++x) {
        for (int i = 0; i < innerHeight; ++i)
            darkened[size_t(i)] = isDarkerThan(greys.at(x, i + 1), greys.at(x - 1, i + 1), greys.at(x + 1, i + 1));
        if (const std::optional<int> start = dotsStart(darkened))
            grid.m_columns.append({ panel.left() + x, panel.top() + 1 + *start });
    }
    return grid;
}

QList<int> PanelGrid::rows() const
{
    QList<int> rows;
    for (const Line &line : m_rows)
        rows.append(line.at);
    return rows;
}

bool PanelGrid::isDot(int x, int y) const
{
    return isDotOf(lineAt(m_rows, y), x) || isDotOf(lineAt(m_columns, x), y);
}

const PanelGrid::Line *PanelGrid::lineAt(const QList<Line> &lines, int at)
{
    const auto found = std::find_if(lines.begin(), lines.end(), [at](const Line &line) { return line.at == at; });
    return found == lines.end() ? nullptr : &*found;
}

bool PanelGrid::isDotOf(const Line *line, int along)
{
    return line && ((along - line->first) % period + period) % period < 2;
}
