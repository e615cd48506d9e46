/*
 * Builds the list of towns by walking through the records of libgeonames and keeping those whose
 * position lies in the model's grid. Gazetteer::load opens the library at run time, then checks
 * each record's type, tests its position, and only then reads its fields, puts names into Russian
 * and makes the search keys. A missing library gives an empty list and a missing catalogue leaves
 * the names as libgeonames has them; both are logged, and the caller gets an object either way.
 * The list is sorted once at the end and handed out as const.
 */
#include "gazetteer.h"

#include "log.h"
#include "messagecatalog.h"
#include "searchtext.h"

#include <QHash>
#include <QLibrary>

#include <geonames.h>

#include <algorithm>
#include <optional>

namespace {

// A record as libgeonames 0.3 gives it: id, name, admin1 code, state, country code, country,
// time zone, population, latitude, longitude.
constexpr const char *recordType = "(sssssssudd)";

// libgeonames, opened the first time the gazetteer is read and kept open for the rest of the run
// (it registers types with GObject, which cannot be taken back).
class Geonames {
public:
    static Expected<Geonames> open()
    {
        // The 0 is the library's major version. QLibrary's destructor does not unload, so the
        // resolved functions stay valid after this local object is gone.
        QLibrary library(QStringLiteral("geonames"), 0);
        if (!library.load())
            return Expected<Geonames>::fail(library.errorString());
        Geonames geonames;
        // The chain stops at the first function not found, so errorString below speaks of that
        // one.
        const bool resolved = resolve(library, "geonames_get_n_cities", geonames.countCities)
            && resolve(library, "geonames_get_city", geonames.city)
            && resolve(library, "geonames_city_free", geonames.freeCity)
            && resolve(library, "geonames_city_get_latitude", geonames.latitude)
            && resolve(library, "geonames_city_get_longitude", geonames.longitude);
        if (!resolved)
            return Expected<Geonames>::fail(library.errorString());
        return Expected<Geonames>::ok(geonames);
    }

    // decltype does not evaluate its operand: the signatures come from the header, yet the program
    // need not be linked with libgeonames.
    decltype(&geonames_get_n_cities) countCities = nullptr;
    decltype(&geonames_get_city) city = nullptr;
    decltype(&geonames_city_free) freeCity = nullptr;
    decltype(&geonames_city_get_latitude) latitude = nullptr;
    decltype(&geonames_city_get_longitude) longitude = nullptr;

private:
    template <typename Function> static bool resolve(QLibrary &library, const char *name, Function &function)
    {
        // A function pointer and the address that resolve returns are different types, hence the
        // cast; `name` must be that of the function whose type `function` has.
        function = reinterpret_cast<Function>(library.resolve(name));
        return function != nullptr;
    }
};

using City = std::unique_ptr<GeonamesCity, decltype(&geonames_city_free)>;

// The Russian names of the catalogue, each country's and region's made once and shared by all
// of its towns; a name the catalogue does not have stays as libgeonames gives it.
class RussianNames {
public:
    explicit RussianNames(std::optional<MessageCatalog> catalog)
        : m_catalog(std::move(catalog))
    {
    }

    // Tells load's closing log line whether a catalogue was read.
    bool available() const { return m_catalog.has_value(); }

    QString town(const char *id, const char *name) const { return of(id, name); }
    QString country(const char *code, const char *name) { return shared(m_countries, code, name); }
    QString region(const char *countryCode, const char *admin1, const char *name)
    {
        // Region codes repeat from country to country, so the country code goes in front. The
        // joined key, country code, point, region code, serves both the cache and the catalogue.
        return shared(m_regions, QByteArray(countryCode) + '.' + admin1, name);
    }

private:
    QString of(QByteArrayView key, const char *name) const
    {
        // Without a catalogue every lookup gives none, and the UTF-8 name from the record is used.
        const std::optional<QString> russian = m_catalog ? m_catalog->translation(key) : std::nullopt;
        return russian ? *russian : QString::fromUtf8(name);
    }

    // `made` is one of the two caches, passed in by the caller. QString copies share their data,
    // so the towns of one country refer to a single text.
    QString shared(QHash<QByteArray, QString> &made, const QByteArray &key, const char *name) const
    {
        auto found = made.constFind(key);
        if (found == made.cend())
            found = made.insert(key, of(key, name));
        return *found;
    }

    std::optional<MessageCatalog> m_catalog;
    QHash<QByteArray, QString> m_countries;
    QHash<QByteArray, QString> m_regions;
};

std::optional<MessageCatalog> catalogAt(const QString &path)
{
    // Not const, so that the catalogue can be moved out instead of copied.
    Expected<MessageCatalog> catalog = MessageCatalog::read(path);
    if (catalog.isOk())
        return std::move(catalog.value());
    warningPrintEx(lcSettings,
        QStringLiteral("-> WARNING: the gazetteer's towns keep their own names, not Russian ones: ")
            + loggable(catalog.error()));
    return std::nullopt;
}

} // namespace

QString Gazetteer::defaultCatalogPath()
{
    return QStringLiteral("/usr/share/locale/ru/LC_MESSAGES/geonames.mo");
}

std::shared_ptr<const Gazetteer> Gazetteer::load(const QString &catalogPath)
{
    auto gazetteer = std::make_shared<Gazetteer>();
    const Expected<Geonames> geonames = Geonames::open();
    if (!geonames.isOk()) {
        warningPrintEx(lcSettings,
            QStringLiteral("-> WARNING: the gazetteer has no towns: libgeonames cannot be opened: ")
                + loggable(geonames.error()));
        // An empty gazetteer, not a null pointer.
        return gazetteer;
    }
    const Geonames &library = geonames.value();
    RussianNames russian(catalogAt(catalogPath));
    int unknown = 0;
    const GVariantType *const record = G_VARIANT_TYPE(recordType);
    const int count = library.countCities();
    for (int i = 0; i < count; ++i) {
        // Frees the record at the end of each pass, including the passes cut short by `continue`.
        const City city(library.city(i), library.freeCity);
        // The type must be checked before anything is read: g_variant_get requires a format that
        // matches the value.
        if (!city || !g_variant_is_of_type(city.get(), record)) {
            ++unknown;
            continue;
        }
        // The position alone first: nine towns in ten lie outside the grid, and reading a
        // record whole costs several times more.
        const GeoPosition position { library.latitude(city.get()), library.longitude(city.get()) };
        if (!GridProjection::estimate(position))
            continue;
        // These will point into the record's own memory because of the "&s" below, so they are
        // valid only while `city` lives; the QStrings made from them are copies.
        const char *id = nullptr;
        const char *name = nullptr;
        const char *admin1 = nullptr;
        const char *state = nullptr;
        const char *countryCode = nullptr;
        const char *country = nullptr;
        guint32 population = 0;
        // The three nullptr arguments skip the time zone, latitude and longitude; the position has
        // already been read.
        g_variant_get(city.get(), "(&s&s&s&s&s&s&sudd)", &id, &name, &admin1, &state, &countryCode, &country, nullptr,
            &population, nullptr, nullptr);

        Town town;
        town.nativeName = QString::fromUtf8(name);
        town.name = russian.town(id, name);
        town.country = russian.country(countryCode, country);
        town.region = russian.region(countryCode, admin1, state);
        town.position = position;
        town.population = population;
        town.nameKey = SearchText::folded(town.name);
        // When both names are equal the key is reused, which saves a second folding.
        town.nativeNameKey = town.nativeName == town.name ? town.nameKey : SearchText::folded(town.nativeName);
        gazetteer->m_towns.append(std::move(town));
    }
    // Stable, so towns of equal population keep the order in which libgeonames gives them.
    std::stable_sort(gazetteer->m_towns.begin(), gazetteer->m_towns.end(),
        [](const Town &a, const Town &b) { return a.population > b.population; });
    // The list grows no further, so the spare room left by appending is given back.
    gazetteer->m_towns.squeeze();

    // One line with the totals instead of a line for each bad record.
    if (unknown > 0)
        warningPrintEx(lcSettings,
            QStringLiteral("-> WARNING: %1 of the gazetteer's %2 towns are unreadable").arg(unknown).arg(count));
    debugPrintEx(lcSettings,
        QStringLiteral("Gazetteer: %1 of its %2 towns lie in the grid%3")
            .arg(gazetteer->m_towns.size())
            .arg(count)
            .arg(russian.available() ? QString() : QStringLiteral(", under their own names")));
    return gazetteer;
}
