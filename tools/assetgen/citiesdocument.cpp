#include "citiesdocument.h"

#include "gridprojection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <optional>

namespace {

struct Town {
    const char *name;
    GeoPosition centre;
    // The grid point the service itself names for the town, which beats any estimate.
    std::optional<GridPoint> pinned = std::nullopt;
};

// Every town without a pinned point is placed by GridProjection's estimate.
const Town towns[] = {
    { "Калининград", { 54.7104, 20.4522 }, GridPoint { 339, 241 } },
    { "Советск", { 55.0806, 21.8864 } },
    { "Балтийск", { 54.6531, 19.9146 } },
    { "Черняховск", { 54.6350, 21.8200 } },
    { "Светлогорск", { 54.9439, 20.1514 } },
    { "Гусев", { 54.5922, 22.2014 } },
    { "Зеленоградск", { 54.9597, 20.4750 } },
    { "Озёрск", { 54.4083, 22.0172 } },
    { "Неман", { 55.0317, 22.0333 } },
    { "Гурьевск", { 54.7700, 20.6031 } },
    { "Светлый", { 54.6750, 20.1347 } },
    { "Полесск", { 54.8622, 21.1036 } },
    { "Мамоново", { 54.4650, 19.9367 } },
    { "Пионерский", { 54.9506, 20.2275 } },
    { "Багратионовск", { 54.3867, 20.6403 } },
    { "Гвардейск", { 54.6547, 21.0683 } },
    { "Краснознаменск", { 54.9453, 22.4928 } },
    { "Правдинск", { 54.4436, 21.0128 } },
    { "Нестеров", { 54.6306, 22.5681 } },
    { "Славск", { 55.0447, 21.6744 } },
    { "Янтарный", { 54.8700, 19.9400 } },
};

// A JSON string literal, escaped by Qt's own writer.
QByteArray jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

Expected<QByteArray> CitiesDocument::json()
{
    // Written by hand because QJsonObject would sort the members alphabetically.
    QByteArray text = "{\"cities\":[\n";
    bool first = true;
    for (const Town &town : towns) {
        const std::optional<GridPoint> point = town.pinned ? town.pinned : GridProjection::estimate(town.centre);
        if (!point)
            return Expected<QByteArray>::fail(
                QStringLiteral("%1 lies outside the grid").arg(QString::fromUtf8(town.name)));
        if (!first)
            text += ",\n";
        first = false;
        text += "  {\"name\":" + jsonString(QString::fromUtf8(town.name)) + ",\"row\":"
            + jsonString(QString::number(point->row)) + ",\"col\":" + jsonString(QString::number(point->col)) + '}';
    }
    return Expected<QByteArray>::ok(text + "\n]}\n");
}
