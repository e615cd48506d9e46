/*
 * Runs a place search against a short list of towns and the loaded gazetteer, and checks which
 * places a typed text gives, in what order, and which message explains an empty result. The
 * gazetteer is loaded once, before the tests, and shared read-only by them. Each test or data row
 * then builds its own search from the same towns, so no row depends on an earlier one. Except in
 * the test of the time before loading, the gazetteer is handed over before the first query.
 */
#include "coordinatetext.h"
#include "placesearch.h"

#include <QTest>

namespace {

const QString outside = QStringLiteral("Это место вне области прогноза модели");
const QString nothing = QStringLiteral("Ничего не найдено");

// Some towns of the cities document, and one whose grid point is no grid point.
QList<City> documentTowns()
{
    // The pairs are row, then column. The last town's column, 700, lies off the grid, and a row
    // below relies on that town never being found.
    return {
        { QStringLiteral("Калининград"), { 339, 241 } },
        { QStringLiteral("Озёрск"), { 347, 267 } },
        { QStringLiteral("Советск"), { 328, 265 } },
        { QStringLiteral("Светлый"), { 339, 236 } },
        { QStringLiteral("Нигде"), { 339, 700 } },
    };
}

QStringList labels(const QList<Place> &places)
{
    QStringList labels;
    for (const Place &place : places)
        labels.append(place.label);
    return labels;
}

} // namespace

class TestPlaceSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findsTownsByName_data();
    void findsTownsByName();
    void listsPlacesInOrder_data();
    void listsPlacesInOrder();
    void findsTheDocumentsTownsBeforeTheGazetteerLoads();
    void findsAPositionTypedAsCoordinates_data();
    void findsAPositionTypedAsCoordinates();
    void tellsWhyItFindsNothing_data();
    void tellsWhyItFindsNothing();
    void listsAtMostAListsWorth();

private:
    // Set once in initTestCase and only read afterwards; the pointer is to const, so no test can
    // alter what the next one searches.
    std::shared_ptr<const Gazetteer> m_gazetteer;
};

void TestPlaceSearch::initTestCase()
{
    // When a check in initTestCase fails, Qt Test runs none of the test functions, so they can use
    // the pointer without testing it.
    m_gazetteer = Gazetteer::load();
    QVERIFY(m_gazetteer);
}

void TestPlaceSearch::findsTownsByName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromDocument");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");

    const bool document = true;
    const bool gazetteer = false;
    const QString gdansk = QStringLiteral("Гданьск");
    const QString gdanskPoland = QStringLiteral("Гданьск, Польша");
    QTest::newRow("a Russian name") << gdansk << gazetteer << gdansk << gdanskPoland;
    QTest::newRow("its beginning, in upper case") << QStringLiteral("ГДАНЬ") << gazetteer << gdansk << gdanskPoland;
    QTest::newRow("the native name") << QStringLiteral("Gdansk") << gazetteer << gdansk << gdanskPoland;
    QTest::newRow("the native name with its accent") << QStringLiteral("gdańsk") << gazetteer << gdansk << gdanskPoland;
    QTest::newRow("Vilnius") << QStringLiteral("Vilnius") << gazetteer << QStringLiteral("Вильнюс")
                             << QStringLiteral("Вильнюс, Литва");
    QTest::newRow("Łódź") << QStringLiteral("Łódź") << gazetteer << QStringLiteral("Лодзь")
                          << QStringLiteral("Лодзь, Польша");
    QTest::newRow("a document's town first")
        << QStringLiteral("калин") << document << QStringLiteral("Калининград") << QStringLiteral("Калининград");
    QTest::newRow("ё typed as е") << QStringLiteral("озерск") << document << QStringLiteral("Озёрск")
                                  << QStringLiteral("Озёрск");
    // The towns above carry only a Russian name, yet the Latin spelling must lead to the
    // document's entry, with its grid point, and not to a gazetteer town.
    QTest::newRow("a document's town by its native name")
        << QStringLiteral("Kaliningrad") << document << QStringLiteral("Калининград") << QStringLiteral("Калининград");
    // QStringLiteral takes its length from the array, so the null character does not end the text:
    // the two letters after it must still join the five before it.
    QTest::newRow("control characters and a line break")
        << QStringLiteral("\tГдань\u0000ск\u202e\r\n") << gazetteer << gdansk << gdanskPoland;
    // Seven letters followed by 20,000 characters of noise: the tail must neither hide the name
    // nor count as part of it.
    QTest::newRow("a long paste") << gdansk + QString(10'000, u'\a') + QString(10'000, u' ') << gazetteer << gdansk
                                  << gdanskPoland;
}

void TestPlaceSearch::findsTownsByName()
{
    QFETCH(QString, text);
    QFETCH(bool, fromDocument);
    QFETCH(QString, name);
    QFETCH(QString, label);

    PlaceSearch search(documentTowns());
    search.setGazetteer(m_gazetteer);
    const QList<Place> places = search.find(text);
    // Must come before the calls of first(), which may not be used on an empty list; a failed
    // check leaves the function here.
    QVERIFY(!places.isEmpty());
    QVERIFY(places.first().kind == (fromDocument ? Place::Kind::Town : Place::Kind::GazetteerTown));
    QCOMPARE(places.first().name, name);
    QCOMPARE(places.first().label, label);
    // A place carries one or the other: a document's town its grid point, a gazetteer town its
    // position.
    QCOMPARE(places.first().gridPoint.has_value(), fromDocument);
    QCOMPARE(places.first().position.has_value(), !fromDocument);
    QCOMPARE(search.emptyReason(text), QString());
}

void TestPlaceSearch::listsPlacesInOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("labels");

    // The name's beginning before the rest, then the most populous first.
    QTest::newRow("Гданьск") << QStringLiteral("гданьск")
                             << QStringList { QStringLiteral("Гданьск, Польша"),
                                    QStringLiteral("Старогард-Гданьски, Польша"),
                                    QStringLiteral("Прущ-Гданьский, Польша") };
    QTest::newRow("by native names") << QStringLiteral("Lodzki")
                                     << QStringList { QStringLiteral("Александрув-Лодзинский, Польша"),
                                            QStringLiteral("Константынув-Лодзинский, Польша") };
    // The gazetteer is loaded here too, so a second entry for the same town would make the list
    // longer and fail the row.
    QTest::newRow("the document's towns, listed once")
        << QStringLiteral("калининград") << QStringList { QStringLiteral("Калининград") };
    // The region joins the label only where name and country leave two towns alike; Гданьск above
    // gets its country alone.
    QTest::newRow("namesakes of one country, told apart by region")
        << QStringLiteral("Городок")
        << QStringList { QStringLiteral("Городок, Украина, Хмельницкая область"),
               QStringLiteral("Городок, Украина, Львовская область") };
    // In Сесвете the typed letters stand third to sixth, inside the word, so it comes after the
    // names that begin with them.
    QTest::newRow("a document's town before the gazetteer's")
        << QStringLiteral("свет")
        << QStringList { QStringLiteral("Светлый"), QStringLiteral("Светлогорск, Беларусь"),
               QStringLiteral("Светогорск, Россия"), QStringLiteral("Сесвете, Хорватия") };
}

void TestPlaceSearch::listsPlacesInOrder()
{
    QFETCH(QString, text);
    QFETCH(QStringList, labels);

    PlaceSearch search(documentTowns());
    search.setGazetteer(m_gazetteer);
    // The fetched variable hides the helper of the same name, hence the leading colons.
    QCOMPARE(::labels(search.find(text)), labels);
}

void TestPlaceSearch::findsTheDocumentsTownsBeforeTheGazetteerLoads()
{
    // No gazetteer is set, so only the document's towns can match: the same text gives four places
    // once it is loaded.
    PlaceSearch search(documentTowns());
    QCOMPARE(labels(search.find(QStringLiteral("свет"))), QStringList { QStringLiteral("Светлый") });
    QVERIFY(search.find(QStringLiteral("Гданьск")).isEmpty());
    QCOMPARE(search.emptyReason(QStringLiteral("Гданьск")), nothing);
}

void TestPlaceSearch::findsAPositionTypedAsCoordinates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");

    QTest::newRow("decimal") << QStringLiteral("52.23 21.01") << QStringLiteral("52,23° с. ш. 21,01° в. д.");
    // Minutes are sixtieths: 42/60 gives 54.70 and 27/60 gives 20.45.
    QTest::newRow("degrees and minutes") << QStringLiteral("54°42′N 20°27′E")
                                         << QStringLiteral("54,70° с. ш. 20,45° в. д.");
    // The commas are decimal signs and the middle tab is the only thing between the numbers;
    // dropped like other control characters, it would leave 54,7120,45.
    QTest::newRow("between control characters")
        << QStringLiteral("\t54,71\t20,45\r\n") << QStringLiteral("54,71° с. ш. 20,45° в. д.");
}

void TestPlaceSearch::findsAPositionTypedAsCoordinates()
{
    QFETCH(QString, text);
    QFETCH(QString, name);

    PlaceSearch search(documentTowns());
    search.setGazetteer(m_gazetteer);
    const QList<Place> places = search.find(text);
    QCOMPARE(places.size(), 1);
    QVERIFY(places.first().kind == Place::Kind::Coordinates);
    QCOMPARE(places.first().name, name);
    QCOMPARE(places.first().label, name);
    QVERIFY(places.first().position.has_value());
    // The position is formatted afresh, which ties the stored numbers to the shown name and not
    // just one text to another.
    QCOMPARE(CoordinateText::name(*places.first().position), name);
    QCOMPARE(search.emptyReason(text), QString());
}

void TestPlaceSearch::tellsWhyItFindsNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");

    // Too short a text gives no places and no message either, so nothing is reported after the
    // first letter.
    QTest::newRow("one letter") << QStringLiteral("a") << QString();
    QTest::newRow("one letter among spaces") << QStringLiteral("  к \t") << QString();
    QTest::newRow("control characters only") << QStringLiteral("\u0001\u0002\u0003") << QString();
    // Unlike the control characters above, combining marks count as typed text, so the search
    // answers that nothing was found.
    QTest::newRow("marks only") << QStringLiteral("\u0301\u0301") << nothing;
    QTest::newRow("no such town") << QStringLiteral("Шмалькальденщина") << nothing;
    QTest::newRow("a document's town without a grid point") << QStringLiteral("Нигде") << nothing;
    QTest::newRow("a long paste") << QString(10'000, u'ж') << nothing;
    // Two numbers in range are read as a position even where the forecast does not reach, so the
    // answer names the area and not a missing town.
    QTest::newRow("0° N 0° E") << QStringLiteral("0 0") << outside;
    QTest::newRow("Moscow's position") << QStringLiteral("55.76 37.62") << outside;
    // Latitude is held to its own range first: 95 gets the message about the limits, not the one
    // about the area.
    QTest::newRow("95° N") << QStringLiteral("95 20") << QStringLiteral("Широта должна быть от −90° до 90°");
    // A lone number is taken as unfinished coordinates and answered with an example of the full
    // form.
    QTest::newRow("one number") << QStringLiteral("54.71")
                                << QStringLiteral("Введите широту и долготу, например 54,71 20,45");
}

void TestPlaceSearch::tellsWhyItFindsNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);

    PlaceSearch search(documentTowns());
    search.setGazetteer(m_gazetteer);
    QVERIFY(search.find(text).isEmpty());
    QCOMPARE(search.emptyReason(text), reason);
}

void TestPlaceSearch::listsAtMostAListsWorth()
{
    PlaceSearch search(documentTowns());
    search.setGazetteer(m_gazetteer);
    // Two letters match more places than the list may hold, so the size equals the limit exactly,
    // and the document's town must survive the cut by standing first.
    const QList<Place> places = search.find(QStringLiteral("ка"));
    QCOMPARE(places.size(), PlaceSearch::maxResults);
    QCOMPARE(places.first().name, QStringLiteral("Калининград"));
}

// The class with Q_OBJECT is declared in this source file, so moc's output has to be included
// after it.
QTEST_GUILESS_MAIN(TestPlaceSearch)
#include "tst_placesearch.moc"
