/*
 * Checks how a log line is built and how outside text is made fit for one. The fake clock fixes
 * the moment and the capture gathers what was logged, so the stamp on the printed line and the
 * bare message can each be compared exactly. The clock and the category rules outlive a single
 * test, so a test that sets them puts them back before its last comparison, which leaves the
 * function when it fails. The table-driven tests pair an input with the exact text that must come
 * out.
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
        // The fraction has three digits when the microseconds are a multiple of 1000 and six
        // otherwise, with its leading zeros kept: 7 µs past the second gives .000007, and an exact
        // second still gives .000.
        QTest::newRow("whole milliseconds") << qint64(1'765'843'026'123'000) << QStringLiteral(".123");
        QTest::newRow("with microseconds") << qint64(1'765'843'026'123'456) << QStringLiteral(".123456");
        QTest::newRow("few microseconds") << qint64(1'765'843'026'000'007) << QStringLiteral(".000007");
        QTest::newRow("whole second") << qint64(1'765'843'026'000'000) << QStringLiteral(".000");
    }

    void timestamp()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, fraction);
        // The expected date and time come from Qt in the machine's own zone, so the test holds
        // wherever it runs. The division drops the microseconds: 1'765'843'026'123'456 becomes
        // 1'765'843'026'123 ms.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
        QCOMPARE(formatLogTimestamp(micros), local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + fraction);
    }

    void debugPrintExStampsEachLine()
    {
        FakeClock clock(1'765'843'026'123'456);
        setLogClock(&clock);
        LogCapture log;
        // A message has to be announced before it is printed, and Qt Test fails the test if it
        // never comes. Date and hour depend on the zone, so the pattern fixes just their shape and
        // the digits of the fraction.
        QTest::ignoreMessage(QtInfoMsg,
            QRegularExpression(
                QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.123456\\] -> Screen size$")));
        debugPrintEx(lcScreen, QStringLiteral("-> Screen size"));
        setLogClock(nullptr);
        QCOMPARE(log.lines(), QStringList { QStringLiteral("-> Screen size") });
    }
    // Each subsystem's lines can be silenced on their own, as with any Qt program's categories;
    // warnings go out at warning level.
    void categoriesFollowTheLoggingRules()
    {
        LogCapture log;
        // The first rule silences the network category at each level, warnings included; the
        // second stops just the info level of the settings category. Of the five calls below, two
        // get through: the settings warning and the picture line.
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

    void loggableEscapesAndCutsAValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        QTest::newRow("plain") << QStringLiteral("https://host/a?b=%row%") << QStringLiteral("https://host/a?b=%row%");
        QTest::newRow("forged line") << QStringLiteral("x\n[2026-12-15 10:00:00.000] -> New URL: y")
                                     << QStringLiteral("x\\n[2026-12-15 10:00:00.000] -> New URL: y");
        QTest::newRow("carriage return, tab") << QStringLiteral("a\rb\tc") << QStringLiteral("a\\rb\\tc");
        QTest::newRow("escape, NUL, line separator")
            << QStringLiteral("a\x1b[2Jb") + QChar(0) + QChar(0x2028) << QStringLiteral("a\\u001b[2Jb\\u0000\\u2028");
        QTest::newRow("Cyrillic stays") << QStringLiteral("Гусев") << QStringLiteral("Гусев");
        // A long value is cut, with its whole length.
        const QString most(200, u'a');
        QTest::newRow("200 characters") << most << most;
        QTest::newRow("201 characters") << most + u'b' << most + QStringLiteral("… (201 characters)");
        QTest::newRow("100,000 characters")
            << QString(100'000, u'z') << QString(200, u'z') + QStringLiteral("… (100000 characters)");
        // Neither an escape nor a character made of two UTF-16 units is cut in two.
        QTest::newRow("an escape at the cap")
            << most.first(199) + QStringLiteral("\n") << most.first(199) + QStringLiteral("… (200 characters)");
        // The cap is 200 UTF-16 units and the face takes two, so 199 + 2 = 201. Stopping at 200
        // would leave half a pair, so the text ends at 199, while the suffix gives the length of
        // the whole input.
        QTest::newRow("a surrogate pair at the cap")
            << most.first(199) + QStringLiteral("😀") << most.first(199) + QStringLiteral("… (201 characters)");
        QTest::newRow("a surrogate pair below the cap")
            << most.first(198) + QStringLiteral("😀") << most.first(198) + QStringLiteral("😀");
    }

    void loggableEscapesAndCutsAValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, logged);
        QCOMPARE(loggable(value), logged);
    }

    void loggableReadsBytesAsUtf8_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("logged");
        QTest::newRow("ASCII") << QByteArray("./meteorogram_map_um.php?row=339")
                               << QStringLiteral("./meteorogram_map_um.php?row=339");
        QTest::newRow("Cyrillic") << QStringLiteral("?name=Гданьск").toUtf8() << QStringLiteral("?name=Гданьск");
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << QStringLiteral("😀");
        QTest::newRow("Latin-1") << QByteArray("Gda\xf1sk") << QStringLiteral("Gda\\xf1sk");
        // The literal is in two pieces because a hex escape takes in each hex digit after it:
        // "\x80b" would be read as one number.
        QTest::newRow("a stray continuation byte") << QByteArray("a\x80"
                                                                 "b")
                                                   << QStringLiteral("a\\x80b");
        QTest::newRow("cut short") << QByteArray("a\xd0") << QStringLiteral("a\\xd0");
        // A broken sequence is escaped byte by byte, and the byte that broke it is read afresh, so
        // z stays z.
        QTest::newRow("cut short before ASCII") << QByteArray("\xe2\x82z") << QStringLiteral("\\xe2\\x82z");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\\xc0\\xaf");
        QTest::newRow("overlong in three bytes") << QByteArray("\xe0\x80\xaf") << QStringLiteral("\\xe0\\x80\\xaf");
        QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xed\\xa0\\x80");
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\\xf4\\x90\\x80\\x80");
        QTest::newRow("the last code") << QByteArray("\xf4\x8f\xbf\xbf") << QString::fromUcs4(U"\U0010FFFF", 1);
        QTest::newRow("control characters")
            << QByteArray("a\nb\x1b\xc2\x85\xe2\x80\xa8") << QStringLiteral("a\\nb\\u001b\\u0085\\u2028");
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << QStringLiteral("a\\u0000b");
        QTest::newRow("100 KiB") << QByteArray(100 * 1024, 'x')
                                 << QString(200, u'x') + QStringLiteral("… (102400 bytes)");
        // One escaped byte takes four characters, and 198 + 4 = 202 passes the cap, so the whole
        // escape is left out. For bytes the suffix counts bytes.
        QTest::newRow("an escaped byte at the cap")
            << QByteArray(198, 'x') + '\xff' << QString(198, u'x') + QStringLiteral("… (199 bytes)");
    }

    void loggableReadsBytesAsUtf8()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, logged);
        QCOMPARE(loggable(QByteArrayView(value)), logged);
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
