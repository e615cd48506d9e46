/*
 * Converts between instants and x positions using the frame lines and hours that ChartLayout
 * finds. measure() builds the axis, and the queries then work from its stored layout and run
 * start. xOf() goes forward; hourAt() goes back, snapping to whole hours.
 */
#include "houraxis.h"

#include <cmath>

namespace {

constexpr qint64 msPerHour = 3'600'000;

} // namespace

HourAxis::HourAxis(ChartLayout layout, QDateTime run)
    : m_layout(std::move(layout))
    , m_run(std::move(run))
{
}

std::optional<HourAxis> HourAxis::measure(const QImage &shown, QDateTime run)
{
    std::optional<ChartLayout> layout = ChartLayout::find(shown);
    if (!layout)
        return std::nullopt;
    return HourAxis(std::move(*layout), std::move(run));
}

QRectF HourAxis::plot() const
{
    const int left = m_layout.leftColumn();
    const int top = m_layout.top();
    return QRectF(left, top, m_layout.rightColumn() - left + 1, m_layout.bottom() - top + 1);
}

QDateTime HourAxis::firstHour() const
{
    return m_run.addSecs(qint64(m_layout.firstHour()) * 3600);
}

QDateTime HourAxis::lastHour() const
{
    return m_run.addSecs(qint64(m_layout.lastHour()) * 3600);
}

std::optional<qreal> HourAxis::xOf(qint64 msSinceEpoch) const
{
    const qreal hours = qreal(msSinceEpoch - m_run.toMSecsSinceEpoch()) / msPerHour;
    if (hours < m_layout.firstHour() || hours >= m_layout.lastHour())
        return std::nullopt;
    return m_layout.xOfHour(hours);
}

std::optional<HourAxis::Hour> HourAxis::hourAt(qreal x) const
{
    const QRectF plot = this->plot();
    // Written as a negated range so that a NaN x is rejected too.
    if (!(x >= plot.left() && x <= plot.right()))
        return std::nullopt;
    const int first = m_layout.firstHour();
    const int last = m_layout.lastHour();
    const qreal left = m_layout.xOfHour(first);
    const qreal perHour = m_layout.xOfHour(first + 1) - left;
    // With hour 0 at x 50.5 and 10 pixels an hour, x 76 gives 2.55, which rounds to hour 3 at x
    // 80.5; qBound keeps the result on the axis.
    const int hours = qBound(first, int(std::lround(first + (x - left) / perHour)), last);
    return Hour { m_run.addSecs(qint64(hours) * 3600), m_layout.xOfHour(hours) };
}
