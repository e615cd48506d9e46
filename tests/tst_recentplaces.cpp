#include "logcapture.h"
#include "recentplaces.h"
#include "standingfile.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

City place(const QString &name, const QString &row, const QString &col)
{
    return City { name, row, col };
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
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        m_path = RecentPlaces::besidePreferences(m_dir->filePath(QStringLiteral("preferences.json")));
    }

    void theLatestComeFirstAndOutliveARestart()
    {
        {
            RecentPlaces recent(m_path);
            recent.load();
            QVERIFY(recent.places().isEmpty());
            for (int i = 1; i <= 7; ++i)
                recent.add(place(QStringLiteral("Место %1").arg(i), QString::number(300 + i), QStringLiteral("200")));
            // Chosen again, a place moves to the top instead of standing twice.
            recent.add(place(QStringLiteral("Место 4"), QStringLiteral("304"), QStringLiteral("200")));
        }
        QCOMPARE(modeOf(m_path), 0600);
        RecentPlaces restarted(m_path);
        restarted.load();
        QCOMPARE(namesOf(restarted.places()), QStringList({ "Место 4", "Место 7", "Место 6", "Место 5", "Место 3" }));
        QCOMPARE(restarted.places().first().row, QStringLiteral("304"));

        // A place of the list itself chosen again (Ctrl+3, say): it moves up, the others stay.
        restarted.add(restarted.places().at(2));
        QCOMPARE(namesOf(restarted.places()), QStringList({ "Место 6", "Место 4", "Место 7", "Место 5", "Место 3" }));
    }

    void anUnreadableFileIsKeptAsideAndTheListStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"places\":[");
        QTest::newRow("no list") << QByteArray(R"({"places":{}})");
        QTest::newRow("a row that is no grid number")
            << QByteArray(R"({"places":[{"name":"Гданьск","row":"../../x","col":"210"}]})");
        QTest::newRow("a number for a row") << QByteArray(R"({"places":[{"name":"Гданьск","row":346,"col":"210"}]})");
        QTest::newRow("an empty name") << QByteArray(R"({"places":[{"name":" ","row":"346","col":"210"}]})");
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
        recent.add(place(QStringLiteral("Гданьск"), QStringLiteral("346"), QStringLiteral("210")));
        QCOMPARE(readFile(m_path), QByteArray(R"({"places":[{"col":"210","name":"Гданьск","row":"346"}]})"));
    }

    void aChoiceReplacesALinkNotWhatItPointsAt_data() { StandingFile::addRows(); }

    void aChoiceReplacesALinkNotWhatItPointsAt()
    {
        QFETCH(QString, standing);
        const StandingFile file(standing, m_path, m_dir->filePath(QStringLiteral("elsewhere")),
            R"({"places":[{"col":"210","name":"Гданьск","row":"346"}]})");
        QVERIFY(file.place());
        RecentPlaces recent(m_path);
        recent.add(place(QStringLiteral("Гусев"), QStringLiteral("339"), QStringLiteral("267")));
        QVERIFY(readFile(m_path).startsWith(R"({"places":[{"col":"267","name":"Гусев","row":"339"})"));
        file.verifyReplaced();
    }

private:
    std::optional<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestRecentPlaces)
#include "tst_recentplaces.moc"
