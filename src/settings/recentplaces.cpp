/*
 * Keeps a short list of places in memory and mirrors it to a file. Loading ends in one of three
 * ways: a usable list, a passing fault that leaves the file where it is, or a file moved aside.
 * Adding a place loads first, then reorders the list and writes it out whole. Parsing and
 * serializing touch no member state and share the same JSON keys, so a change to the format has to
 * be made in both.
 */
#include "recentplaces.h"

#include "asciidigits.h"
#include "gridpoint.h"
#include "jsontext.h"
#include "log.h"
#include "userfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString placesKey = QStringLiteral("places");
const QString nameKey = QStringLiteral("name");
const QString rowKey = QStringLiteral("row");
const QString colKey = QStringLiteral("col");
// Five places of a few dozen bytes each; anything much larger is not ours.
constexpr qint64 maxFileBytes = 16 * 1024;
// Counted in UTF-16 units, as QString::size() does. One longer name makes parse() refuse the whole
// list.
constexpr int maxNameLength = 200;
// One damaged file is enough to look at: it is a list that the next choices fill again.
constexpr int keptCopies = 1;

// A JSON member that is missing or not a string reaches this as an empty text, which must not pass
// for a number.
bool isDigits(const QString &text)
{
    return !text.isEmpty() && isAsciiDigits(text);
}

// Names are ignored, so the same grid point under another name replaces the earlier entry.
bool samePoint(const City &a, const City &b)
{
    return a.point == b.point;
}

QString described(const QString &name, const QString &row, const QString &col)
{
    return QStringLiteral("%1 (%2, %3)").arg(loggable(name), loggable(row), loggable(col));
}

} // namespace

RecentPlaces::RecentPlaces(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString RecentPlaces::besidePreferences(const QString &preferencesPath)
{
    return QFileInfo(preferencesPath).dir().filePath(QStringLiteral("recent-places.json"));
}

void RecentPlaces::load()
{
    if (m_loaded)
        return;
    // Set before the read, so that a failed attempt is not repeated by the next add().
    m_loaded = true;
    const UserFiles::ReadResult file = UserFiles::readRegularFile(m_filePath, maxFileBytes);
    switch (file.status) {
    case UserFiles::ReadResult::Status::Missing:
        return;
    case UserFiles::ReadResult::Status::Unreadable:
        // Not a damaged list: a passing fault (a permission, an I/O error) moves nothing.
        return warningPrintEx(lcSettings,
            QStringLiteral("<!> Could not read the recent places from %1: %2")
                .arg(loggable(m_filePath), loggable(file.error)));
    // Both go on to the parse, but the status test there keeps a refused file from being accepted
    // whatever its bytes hold; it is put aside like one that does not parse.
    case UserFiles::ReadResult::Status::Refused:
    case UserFiles::ReadResult::Status::Read:
        break;
    }
    if (const auto contents = parse(file.bytes); contents && file.status == UserFiles::ReadResult::Status::Read) {
        m_places = contents->places;
        if (contents->outside.isEmpty())
            return;
        // The file is not rewritten here; the places left out vanish from it when the next add()
        // saves m_places.
        return warningPrintEx(lcSettings,
            QStringLiteral("-> WARNING: recent places outside the grid are left out: ")
                + contents->outside.join(QLatin1String(", ")));
    }
    const Expected<std::optional<QString>> kept = UserFiles::keepAside(m_filePath, keptCopies);
    if (!kept.isOk())
        return warningPrintEx(lcSettings, QStringLiteral("<!> ") + loggable(kept.error()));
    warningPrintEx(lcSettings,
        QStringLiteral("-> WARNING: the unreadable recent places file was kept as %1").arg(loggable(*kept.value())));
}

void RecentPlaces::add(City place)
{
    // Without this, adding before the first load would overwrite the saved places with the new one
    // alone.
    load();
    if (!GridPoint::inside(place.point.row, place.point.col))
        return warningPrintEx(lcSettings,
            QStringLiteral("-> WARNING: a place outside the grid is not kept among the recent places: ")
                + described(place.name, place.point.rowText(), place.point.colText()));
    // Removing comes before the capacity check, so choosing a known place drops no other: A B C D
    // E with C chosen gives C A B D E, while a new F gives F A B C D.
    m_places.removeIf([&](const City &other) { return samePoint(other, place); });
    m_places.prepend(std::move(place));
    while (m_places.size() > capacity)
        m_places.removeLast();
    if (const auto failure = UserFiles::writePrivately(m_filePath, serialize(m_places)))
        warningPrintEx(lcSettings,
            QStringLiteral("<!> Could not save the recent places to %1: %2")
                .arg(loggable(m_filePath), loggable(*failure)));
}

std::optional<RecentPlaces::Contents> RecentPlaces::parse(const QByteArray &text)
{
    const auto document = jsonObject(text);
    if (!document || !document->value(placesKey).isArray())
        return std::nullopt;
    const QJsonArray entries = document->value(placesKey).toArray();
    // Counts the raw entries, so six are refused even if two name the same point.
    if (entries.size() > capacity)
        return std::nullopt;
    Contents contents;
    for (const QJsonValue &entry : entries) {
        const QString name = entry[nameKey].toString();
        const QString row = entry[rowKey].toString();
        const QString col = entry[colKey].toString();
        // One malformed entry rejects the whole list, whereas a well-formed one outside the grid
        // is only set apart below.
        if (name.trimmed().isEmpty() || name.size() > maxNameLength || !isDigits(row) || !isDigits(col))
            return std::nullopt;
        const std::optional<City> place = City::fromText(name, row, col);
        if (!place)
            contents.outside.append(described(name, row, col));
        else if (std::none_of(contents.places.cbegin(), contents.places.cend(),
                     [&](const City &earlier) { return samePoint(earlier, *place); }))
            contents.places.append(*place);
    }
    return contents;
}

QByteArray RecentPlaces::serialize(const QList<City> &places)
{
    QJsonArray entries;
    // Row and column go out as strings because parse() reads them with toString(), which gives an
    // empty text for a JSON number.
    for (const City &place : places)
        entries.append(QJsonObject {
            { nameKey, place.name }, { rowKey, place.point.rowText() }, { colKey, place.point.colText() } });
    return jsonText(QJsonObject { { placesKey, entries } });
}
