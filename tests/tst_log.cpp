#include "fakeclock.h"
#include "log.h"
#include "logcapture.h"

#include <QDateTime>
#include <QTest>

class TestLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timestamp_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("fraction");
        QTest::newRow("whole milliseconds") << qint64(1'765'843'026'123'000) << QStringLiteral(".123");
        QTest::newRow("with microseconds") << qint64(1'765'843'026'123'456) << QStringLiteral(".123456");
        QTest::newRow("few microseconds") << qint64(1'765'843'026'000'007) << QStringLiteral(".000007");
        QTest::newRow("whole second") << qint64(1'765'843'026'000'000) << QStringLiteral(".000");
    }

    void timestamp()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, fraction);
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
        QCOMPARE(formatLogTimestamp(micros), local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + fraction);
    }

    void debugPrintExStampsEachLine()
    {
        FakeClock clock(1'765'843'026'123'456);
        setLogClock(&clock);
        LogCapture log;
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.123456\\] -> Screen size$")));
        debugPrintEx(QStringLiteral("-> Screen size"));
        setLogClock(nullptr);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("-> Screen size")});
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
