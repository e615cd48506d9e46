/*
 * Keeps the now line, the reach text and the pointer's hour in step with the shown picture, the
 * clock and the pointer. A new picture enters through setForecast(), which measures its axis and
 * calls refresh(); that places now, calls placeHour() and arms the one-shot minute timer again. A
 * pointer move or newly read values need placeHour() alone. Without an axis or a clock nothing is
 * shown and the timer rests.
 */
#include "charttimeaxis.h"

#include "charttimetexts.h"
#include "forecastwords.h"

namespace {

// Sets a property's value and says so only when it changed: a frame is drawn for each change.
template <typename T, typename Signal> void assign(ChartTimeAxis *axis, T &member, const T &value, Signal changed)
{
    if (member == value)
        return;
    // Stored before the signal, so that a handler reads the new value.
    member = value;
    Q_EMIT(axis->*changed)();
}

} // namespace

ChartTimeAxis::ChartTimeAxis(QObject *parent)
    : QObject(parent)
{
    connect(&m_minute, &QTimer::timeout, this, &ChartTimeAxis::refresh);
}

void ChartTimeAxis::setView(ForecastView *view)
{
    if (view == m_view)
        return;
    // Otherwise the old view's next composition would put its picture back on this axis.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view) {
        connect(m_view, &ForecastView::composed, this, [this] { setForecast(m_view->shown()); });
        connect(m_view, &ForecastView::valuesRead, this, &ChartTimeAxis::placeHour);
    }
    Q_EMIT viewChanged();
    // Without a view an empty forecast goes the same way, and its null image leaves no axis.
    setForecast(m_view ? m_view->shown() : Forecast());
}

void ChartTimeAxis::setClock(ChartClock *clock)
{
    if (clock == m_clock)
        return;
    m_clock = clock;
    Q_EMIT clockChanged();
    // A clock that comes or goes starts or stops the minute timer.
    refresh();
}

void ChartTimeAxis::setPointerX(qreal x)
{
    if (x == m_pointerX)
        return;
    m_pointerX = x;
    Q_EMIT pointerXChanged();
    placeHour();
}

void ChartTimeAxis::setForecast(const Forecast &shown)
{
    // Each picture's frame lines are looked at once: a view composes again for other reasons.
    const QString picture = shown.image.id();
    if (picture == m_picture)
        return;
    m_picture = picture;
    // A stamp that names no run gives no axis, as a picture whose frame lines are not found.
    const std::optional<QDateTime> run = Forecast::runTimeOf(shown.runStamp);
    m_axis = shown.image.isNull() || !run ? std::nullopt : HourAxis::measure(shown.image.image(), *run);
    assign(this, m_plot, m_axis ? m_axis->plot() : QRectF(), &ChartTimeAxis::plotChanged);
    refresh();
}

void ChartTimeAxis::refresh()
{
    // nowX keeps its last value here; it means something only while nowShown is true.
    if (!m_axis || !m_clock) {
        m_minute.stop();
        assign(this, m_nowShown, false, &ChartTimeAxis::nowShownChanged);
        assign(this, m_reach, QString(), &ChartTimeAxis::reachChanged);
        placeHour();
        return;
    }
    const qint64 now = m_clock->nowMillis();
    const std::optional<qreal> x = m_axis->xOf(now);
    // The position is set before the line is shown, so that it does not appear for a moment at its
    // old place.
    if (x)
        assign(this, m_nowX, *x, &ChartTimeAxis::nowXChanged);
    assign(this, m_nowShown, x.has_value(), &ChartTimeAxis::nowShownChanged);
    assign(this, m_reach, x ? ChartTimeTexts::reach(now, m_axis->lastHour()) : QString(), &ChartTimeAxis::reachChanged);
    // Placed again even when the pointer rests: the label gives local time, and the zone may have
    // changed.
    placeHour();
    // Even with now off the picture: a clock set right again brings the line back.
    m_minute.startAt(now);
}

void ChartTimeAxis::placeHour()
{
    // The pointer's hour needs a clock too, though its position comes from the axis alone.
    const std::optional<HourAxis::Hour> hour = m_axis && m_clock ? m_axis->hourAt(m_pointerX) : std::nullopt;
    if (hour) {
        assign(this, m_hourX, hour->x, &ChartTimeAxis::hourXChanged);
        assign(this, m_hourLabel, labelOf(*hour), &ChartTimeAxis::hourLabelChanged);
    }
    assign(this, m_hourShown, hour.has_value(), &ChartTimeAxis::hourShownChanged);
}

QString ChartTimeAxis::labelOf(const HourAxis::Hour &hour) const
{
    QString label = ChartTimeTexts::hourLabel(hour.time);
    const ChartValues *values = m_view ? &m_view->values() : nullptr;
    // Until the values have been read the label is the time alone; valuesRead() then brings
    // placeHour() back here to add them.
    if (!values || !values->run())
        return label;
    // For a run at 00:00 UTC and an hour at 15:00 UTC this is 54000 / 3600 = 15, the number the
    // reading's hours are matched by. With no match the label stays the time alone.
    const qint64 hoursAfterRun = values->run()->secsTo(hour.time) / 3600;
    for (const HourReading &read : values->reading().hours) {
        if (read.hoursAfterRun != hoursAfterRun)
            continue;
        if (const QString words = ForecastWords::hourValues(read); !words.isEmpty())
            label += QStringLiteral(" · ") + words;
        break;
    }
    return label;
}
