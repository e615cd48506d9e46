#include "citiesdocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <cmath>
#include <optional>

namespace {

// Grid points of the service's model grid (about 4 km apart; rows grow southwards,
// columns eastwards) are known for a few towns only:
//
//   town          latitude N  longitude E  row  col
//   Калининград   54.7104     20.4522      339  241
//   Gdańsk        54.3520     18.6466      346  210
//   Szczecin      53.4285     14.5528      370  142
//   Poznań        52.4064     16.9252      400  180
//   Warszawa      52.2297     21.0122      406  250
//   Wrocław       51.1079     17.0385      436  181
//   Kraków        50.0647     19.9450      466  232
//
// Over a region this small the grid is close to affine in latitude and longitude, so an
// affine least-squares fit through these seven points places every other town. The fit
// reproduces each reference point within 1.2 rows or columns, i.e. about one grid step;
// where a grid point is known it is used as is (pinnedRow/pinnedCol).
//
//   row = 1837.777 − 27.6115 × latitude + 0.5277 × longitude
//   col = −120.4091 + 0.2808 × latitude + 16.9200 × longitude
//
// rounded to the nearest whole number. To refine: add reference points above and refit.
int gridRow(double latitude, double longitude)
{
    return int(std::lround(1837.777 - 27.6115 * latitude + 0.5277 * longitude));
}

int gridCol(double latitude, double longitude)
{
    return int(std::lround(-120.4091 + 0.2808 * latitude + 16.9200 * longitude));
}

struct Town {
    const char *name;
    double latitude; // of the town centre, degrees north
    double longitude; // degrees east
    std::optional<int> pinnedRow = std::nullopt;
    std::optional<int> pinnedCol = std::nullopt;
};

const Town towns[] = {
    { "Калининград", 54.7104, 20.4522, 339, 241 },
    { "Советск", 55.0806, 21.8864 },
    { "Балтийск", 54.6531, 19.9146 },
    { "Черняховск", 54.6350, 21.8200 },
    { "Светлогорск", 54.9439, 20.1514 },
    { "Гусев", 54.5922, 22.2014 },
    { "Зеленоградск", 54.9597, 20.4750 },
    { "Озёрск", 54.4083, 22.0172 },
    { "Неман", 55.0317, 22.0333 },
    { "Гурьевск", 54.7700, 20.6031 },
    { "Светлый", 54.6750, 20.1347 },
    { "Полесск", 54.8622, 21.1036 },
    { "Мамоново", 54.4650, 19.9367 },
    { "Пионерский", 54.9506, 20.2275 },
    { "Багратионовск", 54.3867, 20.6403 },
    { "Гвардейск", 54.6547, 21.0683 },
    { "Краснознаменск", 54.9453, 22.4928 },
    { "Правдинск", 54.4436, 21.0128 },
    { "Нестеров", 54.6306, 22.5681 },
    { "Славск", 55.0447, 21.6744 },
    { "Янтарный", 54.8700, 19.9400 },
};

// A JSON string literal, escaped by Qt's own writer.
QByteArray jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QByteArray CitiesDocument::json()
{
    // Written by hand because QJsonObject would sort the members alphabetically.
    QByteArray text = "{\"cities\":[\n";
    bool first = true;
    for (const Town &town : towns) {
        const int row = town.pinnedRow.value_or(gridRow(town.latitude, town.longitude));
        const int col = town.pinnedCol.value_or(gridCol(town.latitude, town.longitude));
        if (!first)
            text += ",\n";
        first = false;
        text += "  {\"name\":" + jsonString(QString::fromUtf8(town.name))
            + ",\"row\":" + jsonString(QString::number(row)) + ",\"col\":" + jsonString(QString::number(col)) + '}';
    }
    return text + "\n]}\n";
}
