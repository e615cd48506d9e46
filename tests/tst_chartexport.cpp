/*
 * Checks how ChartExport names a chart's file, writes PNG bytes to disk and words its refusals to
 * save or copy. Two of the tests are table-driven: a _data function lists inputs with the expected
 * name or error, and the test of the same name runs once for each row. Saving happens in a
 * QTemporaryDir created inside the test function, so no row sees files left by another.
 */
#include "chartexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestChartExport : public QObject {
    Q_OBJECT

private:
    // A file that can't be opened reads as empty, which still fails the comparison with the 108
    // bytes expected of it.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void fileName_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a place") << QStringLiteral("Калининград")
                                 << QStringLiteral("meteogram-Калининград-20260102-0304.png");
        // A run of refused characters gives one hyphen, as ": " does here, while the blank and the
        // tab at the ends give none.
        QTest::newRow("blanks and separators")
            << QStringLiteral(" Нью/Йорк: центр\t") << QStringLiteral("meteogram-Нью-Йорк-центр-20260102-0304.png");
        QTest::newRow("what Windows refuses")
            << QStringLiteral("a\\b*c?d\"e<f>g|h") << QStringLiteral("meteogram-a-b-c-d-e-f-g-h-20260102-0304.png");
        // A leading dot would hide the file; a trailing one Windows drops.
        QTest::newRow("dots at the ends")
            << QStringLiteral("..Гусев.") << QStringLiteral("meteogram-Гусев-20260102-0304.png");
        // Nothing is left of this place, so its hyphen goes too and the name holds no double
        // hyphen.
        QTest::newRow("no name") << QStringLiteral("/:") << QStringLiteral("meteogram-20260102-0304.png");
    }

    void fileName()
    {
        QFETCH(QString, place);
        QFETCH(QString, expected);
        // The 59 seconds are cut off, not rounded: 03:04:59 still gives 0304.
        QCOMPARE(ChartExport::fileName(place, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 59))), expected);
    }

    void saveWritesTheBytesAsTheyAre()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chart.png"));
        const QByteArray longer(4096, 'x');
        QVERIFY(ChartExport::save(longer, path).isOk());
        // A shorter picture over a longer file leaves nothing of the old one.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, '\0');
        QVERIFY(ChartExport::save(png, path).isOk());
        QCOMPARE(read(path), png);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        // Not empty, so the rows that use it get past the "no chart" refusal and fail on their
        // path.
        const QByteArray png("\x89PNG", 4);
        QTest::newRow("no chart") << QByteArray() << QStringLiteral("chart.png") << QStringLiteral("no chart is shown");
        QTest::newRow("no such folder") << png << QStringLiteral("missing/chart.png")
                                        << QStringLiteral("missing/chart.png: ");
        QTest::newRow("a folder in the way") << png << QStringLiteral("folder") << QStringLiteral("folder: ");
    }

    void refusals()
    {
        QFETCH(QByteArray, png);
        QFETCH(QString, path);
        QFETCH(QString, error);
        QTemporaryDir dir;
        // Made for every row, so the listing expected below is the same whether or not the row's
        // path names it.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder")));
        const Outcome saved = ChartExport::save(png, dir.filePath(path));
        QVERIFY(!saved.isOk());
        // The table holds only the start of a path's error, up to the colon; the reason after it
        // is left open.
        QVERIFY2(saved.error().contains(error), qPrintable(saved.error()));
        // Nothing written, nothing left behind, the folder in the way untouched.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { QStringLiteral("folder") });
        QCOMPARE(QDir(dir.filePath(QStringLiteral("folder"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList());
    }

    void copyRefusesNoChart() { QCOMPARE(ChartExport::copy(QImage()).error(), QStringLiteral("no chart is shown")); }
};

QTEST_MAIN(TestChartExport)
#include "tst_chartexport.moc"
