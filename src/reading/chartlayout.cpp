#include "chartlayout.h"

#include <array>

namespace {

// The frame columns of the service's two widths, and the hours after the run at them.
struct Axis {
    int leftColumn;
    int rightColumn;
    int firstHour;
    int lastHour;
};
constexpr std::array<Axis, 2> axes { {
    { 62, 477, 1, 60 }, // 540 wide
    { 68, 561, 1, 78 }, // 630 wide
} };

// How far a frame line may stand from its column, for a picture drawn a pixel off.
constexpr std::array<int, 3> offsets { 0, -1, 1 };
// Shorter dark runs in a frame column are text or tick marks; the shortest panel, the wind
// direction's, has 31 rows.
constexpr int minPanelRows = 20;
// How far outside a frame line a column is looked at to tell a line from a dark area.
constexpr int outsideGap = 3;
constexpr qsizetype panelCount = 7;

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Whether a column is light on at least half of the rows [top, bottom): true beside a frame line,
// false beside the edge of a dark area (the red or black of a header band, a dark picture).
bool mostlyLight(const QImage &picture, int column, int top, int bottom)
{
    int light = 0;
    for (int y = top; y < bottom; ++y)
        light += !isDark(picture.pixel(column, y));
    return 2 * light >= bottom - top;
}

// Whether a row is dark on at least nine in ten of the columns [left, right].
bool darkAcross(const QImage &picture, int row, int left, int right)
{
    if (row < 0 || row >= picture.height())
        return false;
    int dark = 0;
    for (int x = left; x <= right; ++x)
        dark += isDark(picture.pixel(x, row));
    return 10 * dark >= 9 * (right - left + 1);
}

// Whether a panel's top frame line runs across within a row of `top`: the service draws some
// a row above its sides' first dark row, in grey. The edges of dark fills beside the sides (the
// wind's, the low clouds') have none.
bool topLineNear(const QImage &picture, int top, int left, int right)
{
    return darkAcross(picture, top - 1, left, right) || darkAcross(picture, top, left, right)
        || darkAcross(picture, top + 1, left, right);
}

// The panels framed by these two columns, top to bottom: the runs of rows in which both are dark,
// the columns just outside them mostly light, under a dark line across.
QList<QRect> panelsBetween(const QImage &picture, int left, int right)
{
    QList<QRect> panels;
    if (left - outsideGap < 0 || right + outsideGap >= picture.width())
        return panels;
    int runStart = -1;
    for (int y = 0; y <= picture.height(); ++y) {
        const bool sides = y < picture.height() && isDark(picture.pixel(left, y)) && isDark(picture.pixel(right, y));
        if (sides && runStart < 0)
            runStart = y;
        if (!sides && runStart >= 0) {
            if (y - runStart >= minPanelRows && mostlyLight(picture, left - outsideGap, runStart, y)
                && mostlyLight(picture, right + outsideGap, runStart, y) && topLineNear(picture, runStart, left, right))
                panels.append(QRect(left, runStart, right - left + 1, y - runStart));
            runStart = -1;
        }
    }
    return panels;
}

int rowsOf(const QList<QRect> &panels)
{
    int rows = 0;
    for (const QRect &panel : panels)
        rows += panel.height();
    return rows;
}

} // namespace

ChartLayout::ChartLayout(int leftColumn, int rightColumn, int firstHour, int lastHour, QList<QRect> panels)
    : m_leftColumn(leftColumn)
    , m_rightColumn(rightColumn)
    , m_firstHour(firstHour)
    , m_lastHour(lastHour)
    , m_panels(std::move(panels))
{
}

std::optional<ChartLayout> ChartLayout::find(const QImage &picture)
{
    // The frame lines are the pair of columns that frames the most rows; a pair a pixel off
    // counts only where it frames more than the exact one.
    std::optional<ChartLayout> found;
    int foundRows = 0;
    for (const Axis &axis : axes) {
        for (int leftOffset : offsets) {
            for (int rightOffset : offsets) {
                const int left = axis.leftColumn + leftOffset;
                const int right = axis.rightColumn + rightOffset;
                QList<QRect> panels = panelsBetween(picture, left, right);
                const int rows = rowsOf(panels);
                if (rows > foundRows) {
                    foundRows = rows;
                    found = ChartLayout(left, right, axis.firstHour, axis.lastHour, std::move(panels));
                }
            }
        }
    }
    return found;
}

std::optional<QRect> ChartLayout::panel(Panel which) const
{
    if (m_panels.size() != panelCount)
        return std::nullopt;
    return m_panels.at(qsizetype(which));
}

qreal ChartLayout::xOfHour(qreal hoursAfterRun) const
{
    const qreal left = m_leftColumn + 0.5;
    const qreal right = m_rightColumn + 0.5;
    return left + (hoursAfterRun - m_firstHour) * (right - left) / (m_lastHour - m_firstHour);
}
