// The desktop's colour scheme as the portal answers it, over a session bus of the test's own.
#include "colorscheme.h"
#include "desktopportal.h"
#include "logcapture.h"
#include "privatesessionbus.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The three prefixes keep the outcomes apart: an understood value, a failed call with its error
// name, and a value that was read but has no meaning. Tests append the expected detail, so a
// comparison covers the whole line.
const QString schemeLine = QStringLiteral("-> The desktop's colour scheme: ");
const QString unknownLine = QStringLiteral("-> The desktop's colour scheme is unknown (");
const QString oddLine
    = QStringLiteral("-> WARNING: the desktop's colour scheme is not understood, the theme is light: ");

} // namespace

// Each test sets what the portal will answer, lets a ColorScheme ask, and then reads the result in
// up to three places: the log line, dark() and the count of darkChanged. The portal is made anew
// for each test, so reads() holds that test's questions alone.
class TestColorScheme : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that noPortal() can take the portal off the bus in the middle of a test;
    // the reset in cleanup() then finds null and does nothing.
    std::unique_ptr<DesktopPortal> m_portal;

    // The lines that tell what the scheme's answer was.
    static QStringList answerLines(const LogCapture &log)
    {
        // The first prefix matches both the understood and the unknown lines, the second only the
        // warning. Comparing the joined list with one line therefore also fails if a second answer
        // of either kind is logged.
        return log.linesStartingWith(QStringLiteral("-> The desktop's colour scheme")) + log.linesStartingWith(oddLine);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(!PrivateSessionBus::address().isEmpty()); }

    void init()
    {
        m_portal = std::make_unique<DesktopPortal>(PrivateSessionBus::address());
        QVERIFY(m_portal->registered());
    }
    void cleanup() { m_portal.reset(); }

    void answerAtStart_data()
    {
        // A valid value is sent as it is and the answer column is then ignored; only the error
        // row, with its invalid QVariant, uses that column.
        QTest::addColumn<QVariant>("value"); // invalid: the answer given below
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("line");
        const int value = int(DesktopPortal::Answer::Value);
        QTest::newRow("dark") << QVariant(1u) << value << true << schemeLine + QStringLiteral("dark");
        QTest::newRow("no preference") << QVariant(0u) << value << false
                                       << schemeLine + QStringLiteral("no preference");
        QTest::newRow("light") << QVariant(2u) << value << false << schemeLine + QStringLiteral("light");
        // The warning names the type before the value, so 7u is expected as "uint 7".
        QTest::newRow("a value of no meaning") << QVariant(7u) << value << false << oddLine + QStringLiteral("uint 7");
        QTest::newRow("a string") << QVariant(QStringLiteral("dark")) << value << false
                                  << oddLine + QStringLiteral("QString dark");
        // The number is the one for dark, but its type is int and not uint, so it is not
        // understood and the theme stays light.
        QTest::newRow("a signed 1") << QVariant(1) << value << false << oddLine + QStringLiteral("int 1");
        QTest::newRow("an error") << QVariant() << int(DesktopPortal::Answer::Error) << false
                                  << unknownLine
                + QStringLiteral("org.freedesktop.portal.Error.NotFound): the light theme");
    }

    void answerAtStart()
    {
        QFETCH(QVariant, value);
        QFETCH(int, answer);
        QFETCH(bool, dark);
        QFETCH(QString, line);
        if (value.isValid())
            m_portal->answer(value);
        else
            m_portal->answer(DesktopPortal::Answer(answer));
        // The capture starts before the question is asked, so that the answer's line cannot be
        // missed.
        LogCapture log;
        ColorScheme scheme;
        QSignalSpy changed(&scheme, &ColorScheme::darkChanged);
        scheme.ask();
        // ask() does not wait: the reply needs the event loop, which first runs in the QTRY below,
        // so even the dark row is still light here.
        QVERIFY(!scheme.dark());

        QTRY_COMPARE(answerLines(log), QStringList { line });
        QCOMPARE(m_portal->reads(), QStringList { QStringLiteral("org.freedesktop.appearance color-scheme") });
        QCOMPARE(scheme.dark(), dark);
        // The scheme starts light, so only a dark answer is a change; a light one must emit
        // nothing.
        QCOMPARE(changed.size(), dark ? 1 : 0);
    }

    // A portal that never answers leaves the light theme, and nothing waits for it.
    void noAnswer()
    {
        m_portal->answer(DesktopPortal::Answer::Never);
        ColorScheme scheme;
        scheme.ask();
        // Waiting until the question has reached the portal shows that the theme is light with a
        // call under way, not because nothing was asked.
        QTRY_COMPARE(m_portal->reads().size(), 1);
        QVERIFY(!scheme.dark());
    }

    void noPortal()
    {
        // With its portal gone the service has no owner on the bus, and the call ends with the
        // bus's own error instead of an answer.
        m_portal.reset();
        LogCapture log;
        ColorScheme scheme;
        scheme.ask();
        QTRY_COMPARE(answerLines(log),
            QStringList {
                unknownLine + QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown): the light theme") });
        QVERIFY(!scheme.dark());
    }

    // The user changes the scheme while the application runs; other settings change nothing, and
    // values not understood are light and logged once.
    void followsTheChanges()
    {
        m_portal->answer(QVariant(2u));
        LogCapture log;
        ColorScheme scheme;
        QSignalSpy changed(&scheme, &ColorScheme::darkChanged);
        scheme.ask();
        // The first answer has to be in before the changes start, so that a late "light" cannot
        // undo one of them.
        QTRY_COMPARE(answerLines(log), QStringList { schemeLine + QStringLiteral("light") });

        m_portal->change(QVariant(1u));
        QTRY_VERIFY(scheme.dark());
        m_portal->change(QVariant(0u));
        QTRY_VERIFY(!scheme.dark());
        m_portal->change(QVariant(1u));
        QTRY_VERIFY(scheme.dark());
        // Dark, light, dark: three turns from the light start. The light answer at the beginning
        // added none.
        QCOMPARE(changed.size(), 3);

        // Another key of the same settings, then a value of no meaning, twice.
        Q_EMIT m_portal->SettingChanged(
            QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), QDBusVariant(QVariant(2u)));
        m_portal->change(QVariant(9u));
        QTRY_VERIFY(!scheme.dark());
        // The scheme is already light after 9, so this second odd value changes nothing and, as
        // the check below shows, logs nothing more.
        m_portal->change(QVariant(QStringLiteral("light")));
        m_portal->change(QVariant(1u));
        // The portal's signals arrive in the order they were sent, so once this last one has made
        // the scheme dark, the string before it has been handled too.
        QTRY_VERIFY(scheme.dark());
        QCOMPARE(log.linesStartingWith(oddLine), QStringList { oddLine + QStringLiteral("uint 9") });
        // The three from before, one for 9 turning it light and one for the return to dark. The
        // accent colour and the string add none.
        QCOMPARE(changed.size(), 5);
    }
};

QTEST_MAIN(TestColorScheme)
#include "tst_colorscheme.moc"
