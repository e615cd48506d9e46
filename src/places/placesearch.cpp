/*
 * Matches typed text against folded town names, or reads it as coordinates first. The constructor
 * stores the document's towns with their keys, and setGazetteer() pairs them with gazetteer towns
 * by index, so that townsNamed() can merge both sources without listing a pair twice. find() and
 * emptyReason() each run the same search() and return one half of its result, so the list and the
 * reason agree.
 */
#include "placesearch.h"

#include "coordinatetext.h"
#include "searchtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// A town of the gazetteer within this many grid steps (some 20 km) of a document's town of the
// same name is that town.
constexpr double sameTownCells = 5.0;

// Better matches first: the order the list shows them in.
enum Match { Prefix, Inner, None };

// Compares the strings as they are, so both must be folded already. The prefix is tested first
// because contains() is true of it as well.
Match matchOf(const QString &name, const QString &key)
{
    if (name.startsWith(key))
        return Prefix;
    return name.contains(key) ? Inner : None;
}

// The enumerators run from best to worst, so the smaller one wins: Inner and Prefix give Prefix,
// and None loses to both.
Match better(Match a, Match b)
{
    return std::min(a, b);
}

} // namespace

PlaceSearch::PlaceSearch(QList<City> towns)
{
    for (const City &town : towns) {
        const std::optional<GridPoint> point = GridPoint::inside(town.point.row, town.point.col);
        if (!point)
            continue;
        // The point is set for every town kept here; setGazetteer() dereferences it without a
        // check.
        m_towns.append(
            { Place { Place::Kind::Town, town.name, town.name, point, std::nullopt }, SearchText::folded(town.name) });
    }
}

void PlaceSearch::setGazetteer(std::shared_ptr<const Gazetteer> gazetteer)
{
    m_gazetteer = std::move(gazetteer);
    // The pairs are indices into the previous gazetteer, so they go even when the new one is null.
    m_documentTownOf.clear();
    if (!m_gazetteer)
        return;
    const QList<Gazetteer::Town> &towns = m_gazetteer->towns();
    for (qsizetype i = 0; i < towns.size(); ++i) {
        for (qsizetype d = 0; d < m_towns.size(); ++d) {
            if (towns[i].nameKey != m_towns[d].key)
                continue;
            const GridProjection::Cell cell = GridProjection::cellOf(towns[i].position);
            const GridPoint &point = *m_towns[d].place.gridPoint;
            // The limit is inclusive: 3 rows and 4 columns apart is 5.0 and pairs the towns, 4 and
            // 4 is about 5.7 and does not.
            if (std::hypot(cell.row - point.row, cell.col - point.col) <= sameTownCells)
                m_documentTownOf.insert(i, d);
        }
    }
}

QList<Place> PlaceSearch::find(const QString &text) const
{
    return search(text).places;
}

QString PlaceSearch::emptyReason(const QString &text) const
{
    return search(text).emptyReason;
}

PlaceSearch::Found PlaceSearch::search(const QString &text) const
{
    const QString cleaned = SearchText::cleaned(text);
    if (cleaned.size() < minimumLength)
        return {};
    // No value means that the text is not written as coordinates and is searched as a name; an
    // error inside ends the search with its own reason.
    if (const std::optional<Expected<GeoPosition>> coordinates = CoordinateText::parse(cleaned)) {
        if (!coordinates->isOk())
            return { {}, coordinates->error() };
        const GeoPosition position = coordinates->value();
        if (!GridProjection::estimate(position))
            return { {}, Place::outsideTheGrid() };
        const QString name = CoordinateText::name(position);
        return { { Place { Place::Kind::Coordinates, name, name, std::nullopt, position } }, {} };
    }
    const QString key = SearchText::folded(cleaned);
    // Folding drops combining marks, so a text of nothing else leaves an empty key, which would be
    // a prefix of every name.
    QList<Place> places = key.isEmpty() ? QList<Place>() : townsNamed(key);
    if (places.isEmpty())
        return { {}, QStringLiteral("Ничего не найдено") };
    return { places, {} };
}

QList<Place> PlaceSearch::townsNamed(const QString &key) const
{
    std::vector<Match> documentMatch;
    documentMatch.reserve(size_t(m_towns.size()));
    for (const DocumentTown &town : m_towns)
        documentMatch.push_back(matchOf(town.key, key));

    // The gazetteer's towns by their index, the prefix matches and the others, most populous
    // first: once a list's worth of prefix matches is found, nothing further can be listed.
    std::array<QList<qsizetype>, 2> gazetteerMatches;
    // The reference keeps this list alive to the end of the function, so the pointers gathered in
    // listed stay valid.
    const QList<Gazetteer::Town> &towns = m_gazetteer ? m_gazetteer->towns() : QList<Gazetteer::Town>();
    for (qsizetype i = 0; i < towns.size() && gazetteerMatches[Prefix].size() < maxResults; ++i) {
        const Match match = better(matchOf(towns[i].nameKey, key), matchOf(towns[i].nativeNameKey, key));
        // None must not reach the indexing below: its value is 2, and the array holds two lists.
        if (match == None)
            continue;
        // A paired town only lends its match to the document's town, which is thus found by its
        // native name too: None there and Prefix here give Prefix.
        const auto documentTown = m_documentTownOf.constFind(i);
        if (documentTown != m_documentTownOf.cend())
            documentMatch[size_t(*documentTown)] = better(documentMatch[size_t(*documentTown)], match);
        else
            gazetteerMatches[match].append(i);
    }

    QList<Place> places;
    for (const Match match : { Prefix, Inner }) {
        for (size_t d = 0; d < documentMatch.size(); ++d) {
            if (documentMatch[d] == match)
                places.append(m_towns[qsizetype(d)].place);
        }
    }
    QList<const Gazetteer::Town *> listed;
    for (const QList<qsizetype> &matches : gazetteerMatches) {
        for (const qsizetype i : matches)
            listed.append(&towns[i]);
    }
    // Ten document towns leave room for 40 of these; 60 would leave -10, raised to 0. Cutting
    // before the namesakes are counted means that a region is added only when both towns are
    // listed.
    listed.resize(std::clamp(maxResults - places.size(), qsizetype(0), listed.size()));

    // Towns of one name in one country are told apart by their region.
    QHash<QString, int> namesakes;
    for (const Gazetteer::Town *town : listed)
        ++namesakes[town->name + u'\n' + town->country];
    for (const Gazetteer::Town *town : listed) {
        QString label = town->name + QStringLiteral(", ") + town->country;
        if (namesakes.value(town->name + u'\n' + town->country) > 1 && !town->region.isEmpty())
            label += QStringLiteral(", ") + town->region;
        places.append({ Place::Kind::GazetteerTown, town->name, label, std::nullopt, town->position });
    }
    // Still needed when the document's towns alone exceed the limit.
    places.resize(std::min(places.size(), qsizetype(maxResults)));
    return places;
}
