/*
 * These tests keep charts through the cache, look at the files this leaves in a folder of their
 * own, and read the charts back. Some write the file themselves instead, so that a find meets a
 * damaged, oversized or irregular one; others make the folder or the disk refuse a write. A fake
 * clock, moved by hand, decides which place was used last, so the order in which charts are
 * dropped never hangs on real time. The expected file contents are spelled out here as literals: a
 * change of the stored form or of the file names has to be made here too.
 */
#include "chartcache.h"
#include "fakeclock.h"
#include "jsontext.h"
#include "logcapture.h"
#include "standingfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Bytes as a PNG begins: a NUL, a CR LF and a lone LF, which text handling would change.
const QByteArray samplePicture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// The run and the load time are fixed, so that a test can spell out the header it expects. The
// load time is in milliseconds and far beyond 32 bits, so a cache that narrowed it would fail the
// comparison.
KeptChart chartOf(GridPoint point, const QByteArray &picture = samplePicture)
{
    return KeptChart { point, QStringLiteral("2025120606"), 1'765'000'123'456, picture };
}

// A chart file as it stands on disk: the version line, the header line, the picture.
QByteArray chartFile(const QByteArray &header, const QByteArray &picture)
{
    return "meteogram-chart 1\n" + header + '\n' + picture;
}

// A failed check here returns from this helper only: the test is marked as failed, but its next
// lines still run. The first check has to stay first, since the others dereference `found`.
void verifySameChart(const std::optional<KeptChart> &found, const KeptChart &expected)
{
    QVERIFY(found);
    QCOMPARE(found->point, expected.point);
    QCOMPARE(found->runStamp, expected.runStamp);
    QCOMPARE(found->loadedAtMs, expected.loadedAtMs);
    QCOMPARE(found->picture, expected.picture);
}

// While it lives, a write that would make a file of this process longer than `bytes` fails, as
// on a full disk: unlike a folder's mode, this holds for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignored, the signal leaves the write to fail with EFBIG instead of ending the process.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, because a process
        // without privileges that lowered it could not raise it again in the destructor.
        const rlimit limit { bytes, m_saved.rlim_max };
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the signal's handler does, so at no moment is the low limit in
    // force while the signal could end the process.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    // A copy would put the saved limit and handler back a second time, perhaps while another limit
    // is meant to hold.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved {};
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace

class TestChartCache : public QObject {
    Q_OBJECT

private:
    // The cache's folder: not there until the first chart is kept.
    QString folder() const { return m_dir->filePath(QStringLiteral("charts")); }
    QString chartPath(const QString &name) const { return folder() + u'/' + name; }

    // Sorted by name, so that tests can compare the result with a fixed list; a folder that does
    // not exist gives an empty list.
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    // Optional because a QTemporaryDir cannot be assigned anew: `emplace` destroys the earlier
    // one, which removes its folder, and makes a fresh one.
    std::optional<QTemporaryDir> m_dir;
    FakeClock m_clock;

private Q_SLOTS:
    // Runs before each test function and each data row, so no chart and no advance of the clock
    // carries over from one to the next.
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        m_clock = FakeClock();
    }

    void keptChartComesBackWhole()
    {
        const KeptChart kept = chartOf({ 339, 241 });
        QVERIFY(ChartCache(folder(), m_clock).keep(kept).isOk());
        // The stored form, which later versions read or knowingly drop.
        QCOMPARE(readFile(chartPath(QStringLiteral("chart-339-241.bin"))),
            chartFile(
                R"({"col":"241","length":16,"loaded":1765000123456,"row":"339","run":"2025120606"})", samplePicture));

        // Where the user has been is theirs alone.
        QCOMPARE(modeOf(chartPath(QStringLiteral("chart-339-241.bin"))), 0600);
        QCOMPARE(modeOf(folder()), 0700);

        // The next run reads it.
        ChartCache later(folder(), m_clock);
        // A second cache object does the reading, so the chart must come from the file and not
        // from anything the first one held in memory.
        verifySameChart(later.find({ 339, 241 }), kept);
        // Near misses of the place: 24 is the beginning of 241, and the last check swaps row and
        // column.
        QVERIFY(!later.find({ 339, 24 }));
        QVERIFY(!later.find({ 241, 339 }));
    }

    void keepingAgainReplacesThePlacesChart()
    {
        ChartCache cache(folder(), m_clock);
        QVERIFY(cache.keep(chartOf({ 339, 241 })).isOk());
        // Shorter than the first: nothing of the first may stay behind it.
        KeptChart newer = chartOf({ 339, 241 }, "\x89PNG");
        // The run and the load time move on by six hours along with the picture, so a header left
        // over from the first chart would show as well.
        newer.runStamp = QStringLiteral("2025120612");
        newer.loadedAtMs += 6 * 3600 * 1000;
        QVERIFY(cache.keep(newer).isOk());
        QCOMPARE(filesInFolder(), QStringList { QStringLiteral("chart-339-241.bin") });
        verifySameChart(cache.find({ 339, 241 }), newer);
    }

    void leastRecentlyUsedPlaceGoesFirst()
    {
        ChartCache cache(folder(), m_clock, 3);
        // The clock moves on by a second before each keep, so that no two uses fall on the same
        // moment and the order of dropping is certain. One number serves as both row and column:
        // place 2 is chart-2-2.bin.
        const auto keep = [&](int place) {
            m_clock.advanceMillis(1000);
            return cache.keep(chartOf({ place, place })).isOk();
        };
        QVERIFY(keep(1));
        QVERIFY(keep(2));
        QVERIFY(keep(3));
        QCOMPARE(filesInFolder(),
            QStringList(
                { QStringLiteral("chart-1-1.bin"), QStringLiteral("chart-2-2.bin"), QStringLiteral("chart-3-3.bin") }));

        // A find is a use: the oldest kept place is now the least recently used one.
        m_clock.advanceMillis(1000);
        QVERIFY(cache.find({ 1, 1 }));
        // With room for three, the order from least to most recently used is 2, 3, 1 after the
        // find, so place 4 pushes out 2. Without the find it would have been 1.
        QVERIFY(keep(4));
        QCOMPARE(filesInFolder(),
            QStringList(
                { QStringLiteral("chart-1-1.bin"), QStringLiteral("chart-3-3.bin"), QStringLiteral("chart-4-4.bin") }));

        // So is keeping a place again.
        QVERIFY(keep(3));
        // Keeping 3 again turned the order 3, 1, 4 into 1, 4, 3, so place 5 pushes out 1 and not
        // 3.
        QVERIFY(keep(5));
        QCOMPARE(filesInFolder(),
            QStringList(
                { QStringLiteral("chart-3-3.bin"), QStringLiteral("chart-4-4.bin"), QStringLiteral("chart-5-5.bin") }));
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The header of a whole file for this place and picture, with one member changed;
        // an undefined value takes the member out.
        const QByteArray picture = "\x89PNG";
        // Called without arguments it gives the unchanged header: a default QJsonValue is null,
        // not undefined, and the empty name keeps it from being stored.
        const auto header = [](const QString &name = {}, const QJsonValue &value = {}) {
            QJsonObject members { { QStringLiteral("row"), QStringLiteral("339") },
                { QStringLiteral("col"), QStringLiteral("241") },
                { QStringLiteral("run"), QStringLiteral("2025120606") }, { QStringLiteral("loaded"), 1 },
                { QStringLiteral("length"), 4 } };
            if (value.isUndefined())
                members.remove(name);
            else if (!name.isEmpty())
                members[name] = value;
            return jsonText(members);
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << samplePicture;
        // Whole but for the version number, so the version alone must be enough to reject it.
        QTest::newRow("another version") << "meteogram-chart 2\n" + header() + '\n' + picture;
        QTest::newRow("header cut short") << "meteogram-chart 1\n" + header().left(20);
        QTest::newRow("header not JSON") << chartFile("col=241 row=339", picture);
        QTest::newRow("header without the run")
            << chartFile(header(QStringLiteral("run"), QJsonValue::Undefined), picture);
        // The number is the right one, 4, but a JSON string: the member's type counts too.
        QTest::newRow("length as text") << chartFile(header(QStringLiteral("length"), QStringLiteral("4")), picture);
        // The header disagrees with the place in the file's name. In the next row the column 24 is
        // the beginning of the right one, so comparing only a prefix would let it through.
        QTest::newRow("another row") << chartFile(header(QStringLiteral("row"), QStringLiteral("340")), picture);
        QTest::newRow("another col") << chartFile(header(QStringLiteral("col"), QStringLiteral("24")), picture);
        QTest::newRow("a row that is no number")
            << chartFile(header(QStringLiteral("row"), QStringLiteral("33x")), picture);
        // The picture has 4 bytes. A length of 5 makes it one byte short, and the 3 of the next
        // row leaves one byte over; both must be rejected.
        QTest::newRow("picture cut short") << chartFile(header(QStringLiteral("length"), 5), picture);
        QTest::newRow("bytes after the picture") << chartFile(header(QStringLiteral("length"), 3), picture);
        // Here length and content agree at 0 bytes, so a check of the length alone would pass it.
        QTest::newRow("no picture") << chartFile(header(QStringLiteral("length"), 0), QByteArray());
    }

    void damagedFile()
    {
        QFETCH(QByteArray, content);
        const QString path = chartPath(QStringLiteral("chart-339-241.bin"));
        writeFile(path, content);

        // The capture starts after the file is written and covers the find alone. The comparison
        // with a list of one also fails if the warning comes twice.
        LogCapture log;
        QVERIFY(!ChartCache(folder(), m_clock).find({ 339, 241 }));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> WARNING:")),
            QStringList { QStringLiteral("-> WARNING: a damaged kept chart was removed: ") + path });
    }

    void filesThatAreNoCharts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("picture over 4 MiB") << QStringLiteral("large");
    }

    // Read without blocking and never past the cap, then dropped like a damaged file.
    void filesThatAreNoCharts()
    {
        QFETCH(QString, kind);
        const QString path = chartPath(QStringLiteral("chart-339-241.bin"));
        if (kind == QLatin1String("large")) {
            // One byte over the cap: 4 << 20 is 4194304, and the header gives the true length of
            // 4194305. Nothing but the size is wrong with this file.
            const QByteArray picture((4 << 20) + 1, 'x');
            writeFile(path,
                chartFile(R"({"col":"241","length":4194305,"loaded":1,"row":"339","run":"2025120606"})", picture));
        } else {
            // Opening a FIFO for plain reading waits for a writer, and /dev/zero never comes to an
            // end, so a careless read would hang the test or fill the memory.
            placeIrregularFile(path, kind);
        }

        LogCapture log;
        QVERIFY(!ChartCache(folder(), m_clock).find({ 339, 241 }));
        // `exists` follows links, so a link whose target is gone would pass for a removed file;
        // the second check asks about the link itself.
        QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> WARNING:")),
            QStringList { QStringLiteral("-> WARNING: a damaged kept chart was removed: ") + path });
    }

    void keepingReplacesALinkNotWhatItPointsAt_data() { StandingFile::addRows(); }

    void keepingReplacesALinkNotWhatItPointsAt()
    {
        QFETCH(QString, standing);
        const QString path = chartPath(QStringLiteral("chart-339-241.bin"));
        // What stands there is a whole chart of the same place, but with another run and a shorter
        // picture. If the cache read it back instead of the new one, the comparison below would
        // tell.
        const StandingFile file(standing, path, m_dir->filePath(QStringLiteral("elsewhere")),
            chartFile(R"({"col":"241","length":4,"loaded":1,"row":"339","run":"2025120600"})", "\x89PNG"));
        QVERIFY(file.place());
        ChartCache cache(folder(), m_clock);
        const KeptChart kept = chartOf({ 339, 241 });
        QVERIFY(cache.keep(kept).isOk());
        verifySameChart(cache.find({ 339, 241 }), kept);
        file.verifyReplaced();
    }

    void placeNames_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("fileName"); // empty: refused
        QTest::newRow("the grid's first point") << 0 << 0 << samplePicture << QStringLiteral("chart-0-0.bin");
        // The grid has 616 rows and 448 columns counted from 0, so this is the last place
        // accepted; the next two rows each go one step beyond it.
        QTest::newRow("the grid's last point") << 615 << 447 << samplePicture << QStringLiteral("chart-615-447.bin");
        QTest::newRow("one row past the grid") << 616 << 0 << samplePicture << QString();
        QTest::newRow("one column past the grid") << 0 << 448 << samplePicture << QString();
        QTest::newRow("a negative row") << -1 << 241 << samplePicture << QString();
        QTest::newRow("no picture") << 339 << 241 << QByteArray() << QString();
    }

    // Row and column become the file's name: a point outside the grid writes nothing at all, not
    // even the folder.
    void placeNames()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QByteArray, picture);
        QFETCH(QString, fileName);
        const Outcome kept = ChartCache(folder(), m_clock).keep(chartOf({ row, col }, picture));
        QCOMPARE(kept.isOk(), !fileName.isEmpty());
        if (fileName.isEmpty()) {
            QVERIFY(!kept.error().isEmpty());
            QVERIFY(QDir(m_dir->path()).isEmpty());
        } else {
            QCOMPARE(filesInFolder(), QStringList { fileName });
        }
    }

    void foreignFilesAreLeftAlone()
    {
        // Names that nearly match a chart's: another ending, a letter for a number, a number too
        // many or too few. A loose pattern would count them as charts and drop them.
        const QStringList foreign { QStringLiteral("notes.txt"), QStringLiteral("chart-1-1.bin.bak"),
            QStringLiteral("chart-1-1.png"), QStringLiteral("chart-a-1.bin"), QStringLiteral("chart-1-1-1.bin"),
            QStringLiteral("chart-1.bin"), QStringLiteral("chart--1.bin") };
        for (const QString &name : foreign) {
            writeFile(chartPath(name), name.toUtf8());
            // Older than any chart: were they counted, they would go first.
            QFile file(chartPath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::fromMSecsSinceEpoch(0), QFileDevice::FileModificationTime));
        }

        // Room for two, so keeping three places drops the first. If the foreign files took up
        // room, charts 2 and 3 would not both stay while all of those do.
        ChartCache cache(folder(), m_clock, 2);
        for (const int place : { 1, 2, 3 }) {
            m_clock.advanceMillis(1000);
            QVERIFY(cache.keep(chartOf({ place, place })).isOk());
        }
        QStringList expected
            = foreign + QStringList { QStringLiteral("chart-2-2.bin"), QStringLiteral("chart-3-3.bin") };
        // The folder is listed by name, which mixes the charts in among the foreign files.
        expected.sort();
        QCOMPARE(filesInFolder(), expected);
        for (const QString &name : foreign)
            QCOMPARE(readFile(chartPath(name)), name.toUtf8());
    }

    // A regular file stands where the folder should be: no user, root included, can write there.
    void aFolderThatCannotBeMadeFails()
    {
        const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
        writeFile(blocker, "not a folder");
        const Outcome kept = ChartCache(blocker + QStringLiteral("/charts"), m_clock).keep(chartOf({ 339, 241 }));
        QVERIFY(!kept.isOk());
        // The error has to name the path, so that whoever reads it learns which place could not be
        // written.
        QVERIFY2(kept.error().contains(blocker), qPrintable(kept.error()));
        QCOMPARE(readFile(blocker), QByteArray("not a folder"));
    }

    void aFailedWriteKeepsTheEarlierFile_data()
    {
        QTest::addColumn<bool>("fullDisk"); // otherwise a read-only folder
        QTest::newRow("read-only folder") << false;
        QTest::newRow("full disk") << true;
    }

    void aFailedWriteKeepsTheEarlierFile()
    {
        QFETCH(bool, fullDisk);
        // Only the read-only row is skipped for root; the full disk row works for any user.
        if (!fullDisk && geteuid() == 0)
            QSKIP("root writes into a folder whatever its mode says");
        ChartCache cache(folder(), m_clock);
        const KeptChart earlier = chartOf({ 339, 241 });
        QVERIFY(cache.keep(earlier).isOk());

        // 256 KiB against the limit of 64 KiB below, so the write fails partway, after some bytes
        // may already be on disk. The earlier chart, with its 16-byte picture, was kept before the
        // limit.
        const KeptChart later = chartOf({ 339, 241 }, QByteArray(256 * 1024, 'x'));
        std::optional<FileSizeLimit> limit;
        if (fullDisk)
            limit.emplace(64 * 1024);
        else
            QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
        const Outcome kept = cache.keep(later);
        // Both obstacles are lifted before the outcome is checked, since a failed check returns at
        // once. A folder left read-only could not be emptied when the temporary one is removed,
        // and a lingering limit would also hit the test's own output. In the full disk row the
        // permissions are set to what they already were.
        limit.reset();
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QVERIFY(!kept.isOk());
        QVERIFY2(
            kept.error().startsWith(QStringLiteral("cannot write ") + chartPath(QStringLiteral("chart-339-241.bin"))),
            qPrintable(kept.error()));
        // No half-written file is left beside it either.
        QCOMPARE(filesInFolder(), QStringList { QStringLiteral("chart-339-241.bin") });
        // The failed keep must not have touched the earlier chart: it is still found, with its own
        // run, time and picture.
        verifySameChart(cache.find({ 339, 241 }), earlier);
    }
};

// Runs with a QCoreApplication alone, so these tests need no display.
QTEST_GUILESS_MAIN(TestChartCache)
#include "tst_chartcache.moc"
