/*
 * Checks the list of towns that a gazetteer loads: only places inside the forecast grid, ordered
 * by falling population, with Russian names where the catalogue has them and the towns' own names
 * where it cannot be read. One gazetteer is loaded before the first test and only read afterwards.
 * The last test loads further ones from a catalogue path of its own and measures them against the
 * shared one.
 */
#include "gazetteer.h"
#include "logcapture.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The country is compared in the language the gazetteer was loaded with, so the same town needs
// "Польша" with the catalogue and "Poland" without it. The result points into the gazetteer's
// list, which must outlive it, and is null when no town matches.
const Gazetteer::Town *townAt(const Gazetteer &gazetteer, const QString &nativeName, const QString &country)
{
    for (const Gazetteer::Town &town : gazetteer.towns()) {
        if (town.nativeName == nativeName && town.country == country)
            return &town;
    }
    return nullptr;
}

} // namespace

class TestGazetteer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void holdsTheTownsOfTheGridOnly();
    void namesTownsCountriesAndRegionsInRussian_data();
    void namesTownsCountriesAndRegionsInRussian();
    void keepsTheOwnNamesWithoutTheCatalogue_data();
    void keepsTheOwnNamesWithoutTheCatalogue();

private:
    std::shared_ptr<const Gazetteer> m_gazetteer;
};

void TestGazetteer::initTestCase()
{
    // When this slot fails, Qt Test runs none of the tests, so they may use the pointer without
    // checking it.
    m_gazetteer = Gazetteer::load();
    QVERIFY(m_gazetteer);
}

void TestGazetteer::holdsTheTownsOfTheGridOnly()
{
    const QList<Gazetteer::Town> &towns = m_gazetteer->towns();
    // libgeonames 0.3 has 24,361 towns; 2,425 of them lie in the grid.
    QVERIFY2(towns.size() > 2'000 && towns.size() < 3'000, qPrintable(QString::number(towns.size())));
    qsizetype kaliningradRegion = 0;
    for (qsizetype i = 0; i < towns.size(); ++i) {
        QVERIFY2(GridProjection::estimate(towns[i].position), qPrintable(towns[i].nativeName));
        // Equal populations may stand side by side; only a rise is an error.
        if (i > 0)
            QVERIFY(towns[i - 1].population >= towns[i].population);
        if (towns[i].region == QStringLiteral("Калининградская область"))
            ++kaliningradRegion;
    }
    // Калининград, Советск, Черняховск, Балтийск, Гусев, Светлый, Зеленоградск.
    QCOMPARE(kaliningradRegion, 7);
    // These two checks prove something only while the country is spelled as the loaded catalogue
    // gives it, because a misspelled country would find nothing either.
    QVERIFY(!townAt(*m_gazetteer, QStringLiteral("Moscow"), QStringLiteral("Россия")));
    QVERIFY(!townAt(*m_gazetteer, QStringLiteral("Athens"), QStringLiteral("Греция")));
}

void TestGazetteer::namesTownsCountriesAndRegionsInRussian_data()
{
    QTest::addColumn<QString>("nativeName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("region");

    QTest::newRow("Gdańsk") << QStringLiteral("Gdansk") << QStringLiteral("Гданьск") << QStringLiteral("Польша")
                            << QStringLiteral("Поморское воеводство");
    QTest::newRow("Kaliningrad") << QStringLiteral("Kaliningrad") << QStringLiteral("Калининград")
                                 << QStringLiteral("Россия") << QStringLiteral("Калининградская область");
    // The fallback works name by name: town and country are translated while the region keeps its
    // own name.
    QTest::newRow("a region the catalogue does not name")
        << QStringLiteral("Kalinkavichy") << QStringLiteral("Калинковичи") << QStringLiteral("Беларусь")
        << QStringLiteral("Gomelskaya Oblast");
}

void TestGazetteer::namesTownsCountriesAndRegionsInRussian()
{
    QFETCH(QString, nativeName);
    QFETCH(QString, name);
    QFETCH(QString, country);
    QFETCH(QString, region);

    const Gazetteer::Town *town = townAt(*m_gazetteer, nativeName, country);
    QVERIFY(town);
    QCOMPARE(town->name, name);
    QCOMPARE(town->region, region);
    QVERIFY(town->population > 0);
}

void TestGazetteer::keepsTheOwnNamesWithoutTheCatalogue_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    // An empty array means that no file is written, so the path leads nowhere.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("damaged") << QByteArray("\xde\x12\x04\x95 not a catalogue at all");
}

void TestGazetteer::keepsTheOwnNamesWithoutTheCatalogue()
{
    QFETCH(QByteArray, catalogue);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("geonames.mo"));
    if (!catalogue.isEmpty())
        writeFile(path, catalogue);
    LogCapture log;

    const std::shared_ptr<const Gazetteer> gazetteer = Gazetteer::load(path);
    // The catalogue changes names only; losing it must not lose a town.
    QCOMPARE(gazetteer->towns().size(), m_gazetteer->towns().size());
    const Gazetteer::Town *town = townAt(*gazetteer, QStringLiteral("Gdansk"), QStringLiteral("Poland"));
    QVERIFY(town);
    QCOMPARE(town->name, QStringLiteral("Gdansk"));
    QCOMPARE(town->region, QStringLiteral("Pomeranian Voivodeship"));
    // One warning covers the whole load, not one for each town.
    QCOMPARE(log.linesStartingWith(QStringLiteral("-> WARNING: the gazetteer's towns keep their own names")).size(), 1);
}

QTEST_GUILESS_MAIN(TestGazetteer)
#include "tst_gazetteer.moc"
