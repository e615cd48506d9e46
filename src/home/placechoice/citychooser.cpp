/*
 * Turns a JSON document of cities into list items and an item's index back into a place. The
 * document is loaded first; each opening sorts it and rebuilds the items, and a choice looks its
 * index up in the entries of the last successful opening. Failures are reported through the log
 * helpers and emit no signal.
 */
#include "citychooser.h"

#include "jsontext.h"
#include "log.h"

#include <QFile>

CityChooser::CityChooser(QObject *parent)
    : QObject(parent)
{
}

void CityChooser::load(const QString &assetPath)
{
    QFile file(assetPath);
    if (!file.open(QIODevice::ReadOnly))
        return reportUnhandledError(
            lcSettings, QStringLiteral("cannot read the cities document: ") + file.errorString());
    m_citiesDocument = jsonObject(file.readAll());
    if (!m_citiesDocument)
        reportUnhandledError(lcSettings, QStringLiteral("the cities document is not a JSON object"));
}

bool CityChooser::open()
{
    const Expected<QJsonArray> cities = CityList::sortInPlace(m_citiesDocument);
    if (!cities.isOk()) {
        reportUnhandledError(lcSettings, cities.error());
        return false;
    }
    QStringList items;
    for (const QJsonValue &entry : cities.value()) {
        debugPrint(lcSettings, QStringLiteral("City entry: ") + CityList::describe(entry));
        items.append(QLatin1Char(' ') + entry[QLatin1String("name")].toString());
    }
    // Entries and items change together, and only after the sort succeeded: a failed opening
    // leaves the former pair, so an index still means the same row.
    m_entries = cities.value();
    m_items = items;
    Q_EMIT itemsChanged();
    return true;
}

void CityChooser::choose(int index)
{
    // Before the first successful opening the entries are empty, so even index 0 is reported here.
    if (index < 0 || index >= m_entries.size())
        return reportUnhandledError(lcSettings, QStringLiteral("no city at index %1").arg(index));
    const Expected<City> place = CityList::choice(m_entries.at(index));
    if (!place.isOk())
        return reportUnhandledError(lcSettings, place.error());
    Q_EMIT chosen(place.value());
}
