/*
 * Orders the places of a JSON document by name and turns a chosen entry into a City. sortInPlace()
 * requires a string name in each entry, since its sort reads them through compareNames(), and
 * writes the sorted array back into the caller's document. Failures that concern one entry carry
 * its JSON text from describe().
 */
#include "citylist.h"

#include "jsontext.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

const QString citiesKey = QStringLiteral("cities");
const QString nameKey = QStringLiteral("name");

} // namespace

int CityList::compareNames(const QString &a, const QString &b)
{
    const QString lowerA = a.toLower();
    const QString lowerB = b.toLower();
    // Code units, not code points or an alphabet: a surrogate sorts by its own value too.
    const auto [atA, atB] = std::mismatch(lowerA.cbegin(), lowerA.cend(), lowerB.cbegin(), lowerB.cend());
    // Both names still have a unit here, so the first difference decides; otherwise one is a
    // prefix of the other, as "ab" is of "abc", or they are equal, and length decides.
    if (atA != lowerA.cend() && atB != lowerB.cend())
        return atA->unicode() < atB->unicode() ? -1 : 1;
    if (lowerA.size() == lowerB.size())
        return 0;
    return lowerA.size() < lowerB.size() ? -1 : 1;
}

Expected<QJsonArray> CityList::sortInPlace(std::optional<QJsonObject> &document)
{
    if (!document)
        return Expected<QJsonArray>::fail(QStringLiteral("the cities document is not available"));
    const QJsonValue cities = document->value(citiesKey);
    if (!cities.isArray())
        return Expected<QJsonArray>::fail(QStringLiteral("the cities document has no \"cities\" array"));

    QList<QJsonValue> entries;
    for (const QJsonValue &entry : cities.toArray()) {
        // An entry that is no object has no such member and fails here as well. The document is
        // still untouched at this point, so a failure leaves its old order.
        if (!entry[nameKey].isString())
            return Expected<QJsonArray>::fail(QStringLiteral("a city's name is not a string: ") + describe(entry));
        entries.append(entry);
    }
    // std::sort is not stable, so names that differ only in case may change places.
    std::sort(entries.begin(), entries.end(), [](const QJsonValue &a, const QJsonValue &b) {
        return compareNames(a[nameKey].toString(), b[nameKey].toString()) < 0;
    });
    QJsonArray sorted;
    for (const QJsonValue &entry : std::as_const(entries))
        sorted.append(entry);
    document->insert(citiesKey, sorted);
    return Expected<QJsonArray>::ok(sorted);
}

Expected<City> CityList::choice(const QJsonValue &entry)
{
    const QJsonValue name = entry[nameKey];
    const QJsonValue row = entry[QLatin1String("row")];
    const QJsonValue col = entry[QLatin1String("col")];
    // JSON numbers are refused: a row of 12 fails here, while "12" goes on to fromText().
    if (!name.isString() || !row.isString() || !col.isString())
        return Expected<City>::fail(QStringLiteral("a city's name, row and col must be strings: ") + describe(entry));
    std::optional<City> place = City::fromText(name.toString(), row.toString(), col.toString());
    if (!place)
        return Expected<City>::fail(
            QStringLiteral("a city's row and col must name a point of the grid: ") + describe(entry));
    return Expected<City>::ok(std::move(*place));
}

QString CityList::describe(const QJsonValue &entry)
{
    return QString::fromUtf8(jsonText(entry));
}
