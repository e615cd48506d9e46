// The cities document's sort and choice over any JSON text: a sorted list holds every place
// once in the order of compareNames, sorting it again keeps that order, and choosing any place
// either gives its three strings or fails.
#include "citylist.h"
#include "quietlog.h"

#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    std::optional<QJsonObject> cities;
    if (document.isObject())
        cities = document.object();
    const qsizetype places = cities ? cities->value(QLatin1String("cities")).toArray().size() : 0;

    const Expected<QJsonArray> sorted = CityList::sortInPlace(cities);
    if (!sorted.isOk())
        return 0;
    if (sorted.value().size() != places || cities->value(QLatin1String("cities")).toArray() != sorted.value())
        std::abort();
    for (qsizetype i = 0; i < sorted.value().size(); ++i) {
        const QString name = sorted.value().at(i)[QLatin1String("name")].toString();
        if (CityList::compareNames(name, name) != 0)
            std::abort();
        if (i > 0) {
            const QString before = sorted.value().at(i - 1)[QLatin1String("name")].toString();
            const int order = CityList::compareNames(before, name);
            if (order > 0 || order != -CityList::compareNames(name, before))
                std::abort();
        }
        const Expected<City> chosen = CityList::choice(sorted.value().at(i));
        if (chosen.isOk() && chosen.value().name != name)
            std::abort();
        CityList::describe(sorted.value().at(i));
    }
    // Places whose names compare equal may change places; the names stay in order.
    const Expected<QJsonArray> again = CityList::sortInPlace(cities);
    if (!again.isOk() || again.value().size() != sorted.value().size())
        std::abort();
    for (qsizetype i = 0; i < again.value().size(); ++i) {
        if (CityList::compareNames(again.value().at(i)[QLatin1String("name")].toString(),
                sorted.value().at(i)[QLatin1String("name")].toString())
            != 0)
            std::abort();
    }
    return 0;
}
