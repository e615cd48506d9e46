/*
 * Turns the values of a view into two texts and signals a text only when it differs from the last
 * one. A new view, new values, a new clock and the minute timer all end in refresh(), which makes
 * both texts from one reading of the clock, so they agree on what now is.
 */
#include "chartwords.h"

#include "forecastwords.h"

ChartWords::ChartWords(QObject *parent)
    : QObject(parent)
{
    connect(&m_minute, &QTimer::timeout, this, &ChartWords::refresh);
}

void ChartWords::setView(ForecastView *view)
{
    if (view == m_view)
        return;
    // A view that is still alive would otherwise go on calling refresh() after it was replaced.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view)
        connect(m_view, &ForecastView::valuesRead, this, &ChartWords::refresh);
    Q_EMIT viewChanged();
    refresh();
}

void ChartWords::setClock(ChartClock *clock)
{
    if (clock == m_clock)
        return;
    m_clock = clock;
    Q_EMIT clockChanged();
    refresh();
}

void ChartWords::refresh()
{
    QString summary;
    QString description;
    const std::optional<QDateTime> run = m_view ? m_view->values().run() : std::nullopt;
    if (run && m_clock) {
        const qint64 now = m_clock->nowMillis();
        summary = ForecastWords::summary(m_view->values().reading(), *run, now);
        description = ForecastWords::description(m_view->values().reading(), *run, now);
        m_minute.startAt(now);
    } else {
        // Both texts are still empty here, so the comparisons below clear words that were shown
        // before.
        m_minute.stop();
    }
    if (summary != m_summary) {
        m_summary = summary;
        Q_EMIT summaryChanged();
    }
    if (description != m_description) {
        m_description = description;
        Q_EMIT descriptionChanged();
    }
}
