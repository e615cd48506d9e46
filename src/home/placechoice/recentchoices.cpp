/*
 * Keeps two parallel lists, names and chart times, built from the stored places and the chart
 * cache. Remembering a place adds it and rebuilds both.
 */
#include "recentchoices.h"

#include "chartcache.h"
#include "forecasttexts.h"

RecentChoices::RecentChoices(RecentPlaces &places, const ChartCache &charts, QObject *parent)
    : QObject(parent)
    , m_places(places)
    , m_charts(charts)
{
}

void RecentChoices::refresh()
{
    m_places.load();
    QStringList items;
    QStringList times;
    for (const City &place : m_places.places()) {
        items.append(QLatin1Char(' ') + place.name);
        const std::optional<qint64> loaded = m_charts.loadedAt(place.point);
        times.append(loaded ? ForecastTexts::loadedOn(*loaded) : QStringLiteral("нет сохранённого прогноза"));
    }
    // Times are compared too: a newly kept chart changes them while the names stay.
    if (items == m_items && times == m_times)
        return;
    m_items = items;
    m_times = times;
    Q_EMIT itemsChanged();
}

void RecentChoices::choose(int index)
{
    // A choice may come before any refresh(), so the list is loaded before the index is checked.
    m_places.load();
    if (index < 0 || index >= m_places.places().size())
        return;
    Q_EMIT chosen(m_places.places().at(index));
}

void RecentChoices::remember(const City &place)
{
    m_places.add(place);
    refresh();
}
