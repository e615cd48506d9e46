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
constexpr int maxNameLength = 200;
// One damaged file is enough to look at: it is a list that the next choices fill again.
constexpr int keptCopies = 1;

bool isDigits(const QString &text)
{
    return !text.isEmpty() && isAsciiDigits(text);
}

// The place with its row and column in their plain form, when they name a point of the grid.
std::optional<City> ofTheGrid(const City &place)
{
    const std::optional<GridPoint> point = GridPoint::fromText(place.row, place.col);
    if (!point)
        return std::nullopt;
    return City { place.name, QString::number(point->row), QString::number(point->col) };
}

bool samePoint(const City &a, const City &b)
{
    return a.row == b.row && a.col == b.col;
}

QString described(const City &place)
{
    return QStringLiteral("%1 (%2, %3)").arg(loggable(place.name), loggable(place.row), loggable(place.col));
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
    case UserFiles::ReadResult::Status::Refused:
    case UserFiles::ReadResult::Status::Read:
        break;
    }
    if (const auto contents = parse(file.bytes); contents && file.status == UserFiles::ReadResult::Status::Read) {
        m_places = contents->places;
        if (contents->outside.isEmpty())
            return;
        QStringList outside;
        for (const City &place : contents->outside)
            outside.append(described(place));
        return warningPrintEx(lcSettings,
            QStringLiteral("-> WARNING: recent places outside the grid are left out: ")
                + outside.join(QLatin1String(", ")));
    }
    const Expected<std::optional<QString>> kept = UserFiles::keepAside(m_filePath, keptCopies);
    if (!kept.isOk())
        return warningPrintEx(lcSettings, QStringLiteral("<!> ") + loggable(kept.error()));
    warningPrintEx(lcSettings,
        QStringLiteral("-> WARNING: the unreadable recent places file was kept as %1").arg(loggable(*kept.value())));
}

void RecentPlaces::add(City place)
{
    load();
    std::optional<City> ofGrid = ofTheGrid(place);
    if (!ofGrid)
        return warningPrintEx(lcSettings,
            QStringLiteral("-> WARNING: a place outside the grid is not kept among the recent places: ")
                + described(place));
    m_places.removeIf([&](const City &other) { return samePoint(other, *ofGrid); });
    m_places.prepend(std::move(*ofGrid));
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
    if (entries.size() > capacity)
        return std::nullopt;
    Contents contents;
    for (const QJsonValue &entry : entries) {
        const City place { entry[nameKey].toString(), entry[rowKey].toString(), entry[colKey].toString() };
        if (place.name.trimmed().isEmpty() || place.name.size() > maxNameLength || !isDigits(place.row)
            || !isDigits(place.col))
            return std::nullopt;
        const std::optional<City> ofGrid = ofTheGrid(place);
        if (!ofGrid)
            contents.outside.append(place);
        else if (std::none_of(contents.places.cbegin(), contents.places.cend(),
                     [&](const City &earlier) { return samePoint(earlier, *ofGrid); }))
            contents.places.append(*ofGrid);
    }
    return contents;
}

QByteArray RecentPlaces::serialize(const QList<City> &places)
{
    QJsonArray entries;
    for (const City &place : places)
        entries.append(QJsonObject { { nameKey, place.name }, { rowKey, place.row }, { colKey, place.col } });
    return jsonText(QJsonObject { { placesKey, entries } });
}
