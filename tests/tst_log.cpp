/*
 * Checks how a microsecond count becomes a timestamp, how a line gets its stamp from the installed
 * clock, how category rules silence lines, and how control characters are escaped. LogCapture
 * holds the lines without their stamps, while QTest::ignoreMessage matches the message as it is
 * printed. The clock and the filter rules stay in force after a test, so the tests that set them
 * put them back.
 */
#include "fakeclock.h"
#include "log.h"
#include "logcapture.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

class TestLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timestamp_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("fraction");
        // The fraction has three digits when the count is a multiple of 1000 and six otherwise,
        // zeros included: a remainder of 000'007 gives .000007.
        QTest::newRow("whole milliseconds") << qint64(1'765'843'026'123'000) << QStringLiteral(".123");
        QTest::newRow("with microseconds") << qint64(1'765'843'026'123'456) << QStringLiteral(".123456");
        QTest::newRow("few microseconds") << qint64(1'765'843'026'000'007) << QStringLiteral(".000007");
        QTest::newRow("whole second") << qint64(1'765'843'026'000'000) << QStringLiteral(".000");
    }

    void timestamp()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, fraction);
        // Local time on both sides keeps the result independent of the machine's zone. The
        // division drops the microseconds, which the fraction column supplies.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
        QCOMPARE(formatLogTimestamp(micros), local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + fraction);
    }

    void debugPrintExStampsEachLine()
    {
        FakeClock clock(1'765'843'026'123'456);
        setLogClock(&clock);
        LogCapture log;
        // Announced before the line is logged, and the test fails if no such message comes. Date
        // and hour are patterns because they depend on the zone.
        QTest::ignoreMessage(QtInfoMsg,
            QRegularExpression(
                QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.123456\\] -> Screen size$")));
        debugPrintEx(lcScreen, QStringLiteral("-> Screen size"));
        // Reset before the comparison, because a failing QCOMPARE returns at once and the logger
        // would keep a pointer to a dead clock.
        setLogClock(nullptr);
        QCOMPARE(log.lines(), QStringList { QStringLiteral("-> Screen size") });
    }
    // Each subsystem's lines can be silenced on their own, as with any Qt program's categories;
    // warnings go out at warning level.
    void categoriesFollowTheLoggingRules()
    {
        LogCapture log;
        // A rule without a level silences the category's warnings too; the .info rule leaves the
        // settings warnings on.
        QLoggingCategory::setFilterRules(QStringLiteral("meteogram.network=false\nmeteogram.settings.info=false"));
        debugPrintEx(lcNetwork, QStringLiteral("-> getPage(mainpage):  quiet"));
        warningPrintEx(lcNetwork, QStringLiteral("<!> Error during HTTP request: quiet"));
        debugPrintEx(lcSettings, QStringLiteral("_savePreferences(): quiet"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("-> WARNING: loud$")));
        warningPrintEx(lcSettings, QStringLiteral("-> WARNING: loud"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("-> Mask: loud$")));
        debugPrintEx(lcPicture, QStringLiteral("-> Mask: loud"));
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(log.lines(), (QStringList { QStringLiteral("-> WARNING: loud"), QStringLiteral("-> Mask: loud") }));
    }

    void loggableEscapesControlCharacters_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        QTest::newRow("plain") << QStringLiteral("https://host/a?b=%row%") << QStringLiteral("https://host/a?b=%row%");
        // The value holds a real line feed, the expected text a backslash and an n, so the whole
        // stays one log line.
        QTest::newRow("forged line") << QStringLiteral("x\n[2026-12-15 10:00:00.000] -> New URL: y")
                                     << QStringLiteral("x\\n[2026-12-15 10:00:00.000] -> New URL: y");
        QTest::newRow("carriage return, tab") << QStringLiteral("a\rb\tc") << QStringLiteral("a\\rb\\tc");
        QTest::newRow("escape, NUL, line separator")
            << QStringLiteral("a\x1b[2Jb") + QChar(0) + QChar(0x2028) << QStringLiteral("a\\u001b[2Jb\\u0000\\u2028");
        QTest::newRow("Cyrillic stays") << QStringLiteral("Гусев") << QStringLiteral("Гусев");
    }

    void loggableEscapesControlCharacters()
    {
        QFETCH(QString, value);
        QFETCH(QString, logged);
        QCOMPARE(loggable(value), logged);
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
