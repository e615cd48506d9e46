#include "houraxis.h"

#include "forecast.h"
#include "imageex.h"

#include <array>
#include <cmath>

namespace {

// The layouts that the service draws, as measured on its own pictures.
struct Layout {
    int width;
    int height;
    int leftColumn;
    int rightColumn;
    int firstHour; // after the run, at the left frame line
    int lastHour; // at the right one
};
constexpr std::array<Layout, 2> layouts { {
    { 540, 660, 62, 477, 1, 60 },
    { 630, 750, 68, 561, 1, 78 },
} };

constexpr qint64 msPerHour = 3'600'000;
// Shorter dark runs in a frame column are text or tick marks, not a panel's side.
constexpr int minPanelRows = 40;
// How far outside a frame line a column is looked at to tell a line from a dark area.
constexpr int outsideGap = 3;

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

const Layout *layoutOf(QSize downloaded)
{
    for (const Layout &layout : layouts) {
        if (downloaded == QSize(layout.width, layout.height))
            return &layout;
    }
    return nullptr;
}

// The rows of the first panel's sides: the first run of at least minPanelRows rows, from
// `fromRow` down, in which both columns are dark.
std::optional<std::pair<int, int>> firstPanelRows(const QImage &picture, int fromRow, int left, int right)
{
    int runStart = -1;
    for (int y = fromRow; y <= picture.height(); ++y) {
        const bool sides = y < picture.height() && isDark(picture.pixel(left, y)) && isDark(picture.pixel(right, y));
        if (sides && runStart < 0)
            runStart = y;
        if (!sides && runStart >= 0) {
            if (y - runStart >= minPanelRows)
                return std::pair { runStart, y };
            runStart = -1;
        }
    }
    return std::nullopt;
}

// Whether a column is light on at least half of the rows [top, bottom): true beside a frame line,
// false beside the edge of a dark area.
bool mostlyLight(const QImage &picture, int column, int top, int bottom)
{
    int light = 0;
    for (int y = top; y < bottom; ++y)
        light += !isDark(picture.pixel(column, y));
    return 2 * light >= bottom - top;
}

// The last row, from the bottom up, in which both columns are dark.
int lastSidesRow(const QImage &picture, int left, int right)
{
    int y = picture.height() - 1;
    while (!(isDark(picture.pixel(left, y)) && isDark(picture.pixel(right, y))))
        --y;
    return y;
}

} // namespace

HourAxis::HourAxis(QRectF plot, QDateTime run, int firstHour, int lastHour)
    : m_plot(plot)
    , m_run(std::move(run))
    , m_firstHour(firstHour)
    , m_lastHour(lastHour)
{
}

std::optional<HourAxis> HourAxis::measure(const QImage &shown, QSize downloaded, const QString &runStamp)
{
    const Layout *layout = layoutOf(downloaded);
    const std::optional<QDateTime> run = Forecast::runTimeOf(runStamp);
    if (!layout || !run || shown.width() != downloaded.width())
        return std::nullopt;
    // The header band is either still on top of the shown picture or cropped off.
    int bandRows = 0;
    if (shown.height() == downloaded.height())
        bandRows = ImageEx::headerBandRows;
    else if (shown.height() != downloaded.height() - ImageEx::headerBandRows)
        return std::nullopt;

    const int left = layout->leftColumn;
    const int right = layout->rightColumn;
    const auto panel = firstPanelRows(shown, bandRows, left, right);
    if (!panel || !mostlyLight(shown, left - outsideGap, panel->first, panel->second)
        || !mostlyLight(shown, right + outsideGap, panel->first, panel->second))
        return std::nullopt;
    const int top = panel->first;
    const int bottom = lastSidesRow(shown, left, right);
    return HourAxis(QRectF(left, top, right - left + 1, bottom - top + 1), *run, layout->firstHour, layout->lastHour);
}

QDateTime HourAxis::firstHour() const
{
    return m_run.addSecs(qint64(m_firstHour) * 3600);
}

QDateTime HourAxis::lastHour() const
{
    return m_run.addSecs(qint64(m_lastHour) * 3600);
}

qreal HourAxis::xOfHour(qreal hoursFromRun) const
{
    const qreal left = m_plot.left() + 0.5;
    const qreal right = m_plot.right() - 0.5;
    return left + (hoursFromRun - m_firstHour) * (right - left) / (m_lastHour - m_firstHour);
}

std::optional<qreal> HourAxis::xOf(qint64 msSinceEpoch) const
{
    const qreal hours = qreal(msSinceEpoch - m_run.toMSecsSinceEpoch()) / msPerHour;
    if (hours < m_firstHour || hours >= m_lastHour)
        return std::nullopt;
    return xOfHour(hours);
}

std::optional<HourAxis::Hour> HourAxis::hourAt(qreal x) const
{
    if (!(x >= m_plot.left() && x <= m_plot.right()))
        return std::nullopt;
    const qreal left = xOfHour(m_firstHour);
    const qreal perHour = xOfHour(m_firstHour + 1) - left;
    const int hours = qBound(m_firstHour, int(std::lround(m_firstHour + (x - left) / perHour)), m_lastHour);
    return Hour { m_run.addSecs(qint64(hours) * 3600), xOfHour(hours) };
}
