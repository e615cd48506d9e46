/*
 * Checks the list of recently chosen places through its file: which contents a load takes, refuses
 * or trims, and how a choice changes both the order and the stored bytes. Tests either let
 * RecentPlaces write the file or put exact bytes there first, then compare the list in memory with
 * what is on disk. They share the path that init() sets up anew, and a LogCapture has to exist
 * before the call whose log lines are counted.
 */
#include "logcapture.h"
#include "recentplaces.h"
#include "standingfile.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

City place(const QString &name, int row, int col)
{
    // The inner braces build the grid point, row before column.
    return City { name, { row, col } };
}

QStringList namesOf(const QList<City> &places)
{
    QStringList names;
    for (const City &p : places)
        names.append(p.name);
    return names;
}

} // namespace

class TestRecentPlaces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row finds
    // a file left by another.
    void init()
    {
        // Putting a new folder in the optional destroys the one before, which deletes its files.
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        m_path = RecentPlaces::besidePreferences(m_dir->filePath(QStringLiteral("preferences.json")));
    }

    void theLatestComeFirstAndOutliveARestart()
    {
        {
            // The inner scope ends this object before the file is read again, so what the second
            // one shows can have come only from disk.
            RecentPlaces recent(m_path);
            recent.load();
            QVERIFY(recent.places().isEmpty());
            // Seven choices leave 7, 6, 5, 4, 3, as five are kept; choosing 4 again then gives 4,
            // 7, 6, 5, 3.
            for (int i = 1; i <= 7; ++i)
                recent.add(place(QStringLiteral("Место %1").arg(i), 300 + i, 200));
            // Chosen again, a place moves to the top instead of standing twice.
            recent.add(place(QStringLiteral("Место 4"), 304, 200));
        }
        QCOMPARE(modeOf(m_path), 0600);
        RecentPlaces restarted(m_path);
        restarted.load();
        QCOMPARE(namesOf(restarted.places()), QStringList({ "Место 4", "Место 7", "Место 6", "Место 5", "Место 3" }));
        QCOMPARE(restarted.places().first().point, (GridPoint { 304, 200 }));

        // A place of the list itself chosen again (Ctrl+3, say): it moves up, the others stay.
        restarted.add(restarted.places().at(2));
        // Index 2 of 4, 7, 6, 5, 3 is 6: it goes first, 4 and 7 move down one, and 5 and 3 stay.
        // The argument may refer into the list that add() is rearranging.
        QCOMPARE(namesOf(restarted.places()), QStringList({ "Место 6", "Место 4", "Место 7", "Место 5", "Место 3" }));
    }

    // One bad entry condemns the whole file in these rows: nothing is loaded from it.
    void anUnreadableFileIsKeptAsideAndTheListStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"places\":[");
        QTest::newRow("no list") << QByteArray(R"({"places":{}})");
        QTest::newRow("a row that is no grid number")
            << QByteArray(R"({"places":[{"name":"Гданьск","row":"../../x","col":"210"}]})");
        // Rows and columns are stored as JSON strings, so a bare 346 is refused although its value
        // fits the grid.
        QTest::newRow("a number for a row") << QByteArray(R"({"places":[{"name":"Гданьск","row":346,"col":"210"}]})");
        QTest::newRow("an empty name") << QByteArray(R"({"places":[{"name":" ","row":"346","col":"210"}]})");
        // Five copies of one place and one other make six entries, one more than is kept. Only two
        // are distinct, so entries are counted before duplicates are merged.
        QTest::newRow("more places than are kept") << QByteArray(R"({"places":[)"
            + QByteArray(R"({"name":"А","row":"1","col":"1"},)").repeated(5) + R"({"name":"Б","row":"2","col":"2"}]})");
        QTest::newRow("larger than any list") << QByteArray(20000, ' ');
    }

    void anUnreadableFileIsKeptAsideAndTheListStartsEmpty()
    {
        QFETCH(QByteArray, content);
        writeFile(m_path, content);
        LogCapture log;
        RecentPlaces recent(m_path);
        recent.load();
        QVERIFY(recent.places().isEmpty());
        QCOMPARE(readFile(m_path + QStringLiteral(".bad")), content);
        QVERIFY(log.contains(QStringLiteral("the unreadable recent places file was kept as")));
        // The next choice writes a good list in its place.
        recent.add(place(QStringLiteral("Гданьск"), 346, 210));
        // The keys stand in alphabetical order, as QJsonObject keeps them, and nothing of the
        // refused file comes back.
        QCOMPARE(readFile(m_path), QByteArray(R"({"places":[{"col":"210","name":"Гданьск","row":"346"}]})"));
    }

    // A place is the grid point that its row and column name as numbers: «0339» is row 339, a
    // place stands once however its numbers are written, and one outside the 616 x 448 grid is
    // left out with one line in the log, the rest of the list kept.
    void placesAreTheGridPointsTheirNumbersName_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("places"); // "name row col", as kept
        QTest::addColumn<bool>("leftOut");

        // Each place as "name row col", its numbers as the file writes them.
        const auto list = [](const QStringList &places) {
            // The text is put together by hand so that forms RecentPlaces would not write, such as
            // leading zeros, reach load() unchanged.
            QByteArray text = R"({"places":[)";
            for (const QString &p : places) {
                const QStringList parts = p.split(u' ');
                text += QStringLiteral(R"({"name":"%1","row":"%2","col":"%3"},)")
                            .arg(parts.at(0), parts.at(1), parts.at(2))
                            .toUtf8();
            }
            // Drops the comma after the last place. With an empty list this would cut the opening
            // bracket instead.
            text.chop(1);
            return text + "]}";
        };
        QTest::newRow("a point far past the grid")
            << list({ "Далеко 9999 9999", "Гданьск 346 210" }) << QStringList({ "Гданьск 346 210" }) << true;
        QTest::newRow("the grid's last row and column")
            << list({ "Угол 615 447" }) << QStringList({ "Угол 615 447" }) << false;
        QTest::newRow("one row past the grid") << list({ "А 616 0" }) << QStringList() << true;
        QTest::newRow("one column past the grid") << list({ "А 0 448" }) << QStringList() << true;
        // Twenty digits exceed even 64 bits; the overflow must count as outside the grid, not wrap
        // round to a point in it.
        QTest::newRow("more digits than a number holds")
            << list({ "А 99999999999999999999 1" }) << QStringList() << true;
        // А and Б both name 339, 241, and В and Г both name 0, 0. The first of each pair stays,
        // and a dropped duplicate logs no warning.
        QTest::newRow("zeros in front, and the same points without them")
            << list({ "А 0339 0241", "Б 339 241", "В 0000 0", "Г 0 00" }) << QStringList({ "А 339 241", "В 0 0" })
            << false;
    }

    void placesAreTheGridPointsTheirNumbersName()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, places);
        QFETCH(bool, leftOut);

        writeFile(m_path, content);
        LogCapture log;
        RecentPlaces recent(m_path);
        recent.load();
        QStringList kept;
        for (const City &p : recent.places())
            kept.append(QStringList({ p.name, p.point.rowText(), p.point.colText() }).join(u' '));
        QCOMPARE(kept, places);
        QCOMPARE(
            log.linesStartingWith(QStringLiteral("-> WARNING: recent places outside the grid are left out: ")).size(),
            leftOut ? 1 : 0);
        // A place outside the grid does not make the file unreadable, so no copy is set aside.
        QVERIFY(!QFileInfo::exists(m_path + QStringLiteral(".bad")));
    }

    void aChoiceIsComparedAndKeptByItsNumbers()
    {
        writeFile(m_path,
            R"({"places":[{"name":"Гданьск","row":"346","col":"210"},{"name":"Гусев","row":"342","col":"271"}]})");
        // load() is not called here, yet Гданьск has to survive in the file: a choice made first
        // must not wipe the stored list.
        RecentPlaces recent(m_path);
        recent.add(place(QStringLiteral("Гусев"), 342, 271));
        QCOMPARE(readFile(m_path),
            QByteArray(
                R"({"places":[{"col":"271","name":"Гусев","row":"342"},{"col":"210","name":"Гданьск","row":"346"}]})"));

        // A place outside the grid is no recent place: the list stays as it was.
        LogCapture log;
        recent.add(place(QStringLiteral("Далеко"), 9999, 1));
        QCOMPARE(namesOf(recent.places()), QStringList({ "Гусев", "Гданьск" }));
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> WARNING: a place outside the grid")).size(), 1);
    }

    void aChoiceReplacesALinkNotWhatItPointsAt_data() { StandingFile::addRows(); }

    void aChoiceReplacesALinkNotWhatItPointsAt()
    {
        QFETCH(QString, standing);
        const StandingFile file(standing, m_path, m_dir->filePath(QStringLiteral("elsewhere")),
            R"({"places":[{"col":"210","name":"Гданьск","row":"346"}]})");
        QVERIFY(file.place());
        RecentPlaces recent(m_path);
        recent.add(place(QStringLiteral("Гусев"), 339, 267));
        // Only the start is compared, so the check holds whether or not the earlier place follows.
        QVERIFY(readFile(m_path).startsWith(R"({"places":[{"col":"267","name":"Гусев","row":"339"})"));
        file.verifyReplaced();
    }

private:
    std::optional<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestRecentPlaces)
#include "tst_recentplaces.moc"
