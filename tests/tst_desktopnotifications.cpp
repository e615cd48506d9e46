/*
 * Sends notices over a private session bus to a notification server of the test's own, and checks
 * their contents, which clicks count as an activation, and what happens when the server is absent
 * or silent. Sending does not wait for the reply that brings the notice's id, so two moments
 * matter: when the server has the notice, and when the sender knows its id. notifyAndWait() covers
 * the first. For the second the tests click on the newest notice and wait for activated, and they
 * use such clicks as markers for everything that came before.
 */
#include "desktopnotifications.h"
#include "logcapture.h"
#include "notificationserver.h"
#include "privatesessionbus.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString notShown = QStringLiteral("-> Notices are not shown: ");

} // namespace

// The server object is made anew for each test but not started, so a test decides itself when
// there is a server on the bus.
class TestDesktopNotifications : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<NotificationServer> m_server;

    NotificationServer &server() { return *m_server; }

    // Sends a notice and waits until the server has it.
    [[nodiscard]] bool notifyAndWait(DesktopNotifications &notices, const QString &text)
    {
        // Counted before sending, so the wait works whatever the server already holds. True means
        // only that the server has taken the notice; its reply may still be on the way.
        const auto before = server().notices().size();
        notices.notify(text);
        return QTest::qWaitFor([&] { return server().notices().size() == before + 1; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!PrivateSessionBus::address().isEmpty());
        // These two names are what a notice is expected to carry: the display name as the sender,
        // the desktop file's name as the icon and in the desktop-entry hint.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Прогноз погоды"));
        QGuiApplication::setDesktopFileName(QStringLiteral("ru.meteogram.viewer"));
    }

    void init() { m_server = std::make_unique<NotificationServer>(PrivateSessionBus::address()); }
    void cleanup() { m_server.reset(); }

    void aNoticeNamesTheApplication()
    {
        QVERIFY(server().start());
        DesktopNotifications notices;
        QVERIFY(notifyAndWait(notices, QStringLiteral("Калининград: дождь с 15:00, до 2 мм/ч")));
        const NotificationServer::Notice &notice = server().notices().constFirst();
        QCOMPARE(notice.appName, QStringLiteral("Прогноз погоды"));
        // Zero replaces no earlier notice, so a second one does not take the place of the first.
        QCOMPARE(notice.replacesId, 0u);
        QCOMPARE(notice.appIcon, QStringLiteral("ru.meteogram.viewer"));
        QCOMPARE(notice.summary, QStringLiteral("Калининград: дождь с 15:00, до 2 мм/ч"));
        QCOMPARE(notice.body, QString());
        // Actions come as pairs of key and label; "default" is the key for a click on the notice
        // itself.
        QCOMPARE(notice.actions, QStringList({ QStringLiteral("default"), QStringLiteral("Открыть") }));
        QCOMPARE(
            notice.hints, QVariantMap({ { QStringLiteral("desktop-entry"), QStringLiteral("ru.meteogram.viewer") } }));
        // -1 leaves the time on screen to the server.
        QCOMPARE(notice.expireTimeout, -1);
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("closedFirst");
        // 0 means the first notice; another number is an id that this sender was never given.
        QTest::addColumn<uint>("otherId");
        QTest::addColumn<int>("activations");
        QTest::newRow("on the notice") << QStringLiteral("default") << false << 0u << 1;
        // Any action key on a notice of its own activates the application, not only "default".
        QTest::newRow("on another action") << QStringLiteral("later") << false << 0u << 1;
        QTest::newRow("on another application's notice") << QStringLiteral("default") << false << 77u << 0;
        QTest::newRow("on a notice closed since") << QStringLiteral("default") << true << 0u << 0;
    }

    void clicks()
    {
        QFETCH(QString, key);
        QFETCH(bool, closedFirst);
        QFETCH(uint, otherId);
        QFETCH(int, activations);

        QVERIFY(server().start());
        DesktopNotifications notices;
        QSignalSpy activated(&notices, &DesktopNotifications::activated);
        QVERIFY(notifyAndWait(notices, QStringLiteral("first")));
        const uint first = server().lastId();
        QVERIFY(notifyAndWait(notices, QStringLiteral("second")));
        const uint second = server().lastId();
        // The reply with the second notice's id has come once a click on it counts.
        server().invoke(second);
        QVERIFY(activated.wait());
        // The click just made was only for waiting, so the count starts again at zero.
        activated.clear();

        if (closedFirst)
            server().close(first);
        // The key is the row's own; the marker clicks leave it out.
        server().invoke(otherId ? otherId : first, key);
        // The server's signals come in order: once this click has come, the one before has.
        server().invoke(second);
        // One more than the row says, for the marker click. A click on a closed notice gives 0 + 1
        // = 1, so a click that must not count is shown by the total and not by waiting for
        // nothing.
        QTRY_COMPARE(activated.size(), activations + 1);
    }

    void withoutAServer_data()
    {
        QTest::addColumn<bool>("thereAtFirst");
        QTest::newRow("no server") << false;
        QTest::newRow("a server that goes away") << true;
    }

    // Nothing shows, one line says so however many notices fail, and a server that comes later
    // shows the next one.
    void withoutAServer()
    {
        QFETCH(bool, thereAtFirst);

        LogCapture log;
        DesktopNotifications notices;
        QSignalSpy activated(&notices, &DesktopNotifications::activated);
        if (thereAtFirst) {
            QVERIFY(server().start());
            QVERIFY(notifyAndWait(notices, QStringLiteral("shown")));
            // The server leaves the bus after one notice was shown, so the failure comes to a
            // sender that has already worked.
            server().vanish();
        }
        notices.notify(QStringLiteral("lost"));
        notices.notify(QStringLiteral("lost too"));
        // Both notices fail, yet there is one line. It is counted again at the end, when the
        // second failure is sure to have been handled.
        QTRY_COMPARE(log.linesStartingWith(notShown).size(), 1);
        QVERIFY(log.linesStartingWith(notShown).constFirst().contains(
            QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")));

        QVERIFY(server().start());
        QVERIFY(notifyAndWait(notices, QStringLiteral("shown again")));
        // Its id has come back once a click on it counts, and with it both failures before.
        server().invoke(server().lastId());
        QVERIFY(activated.wait());
        QCOMPARE(log.linesStartingWith(notShown).size(), 1);
        // The lost notices are not sent again: the server has "shown again" and, if it was there
        // at first, "shown".
        QCOMPARE(server().summaries().size(), thereAtFirst ? 2 : 1);
    }

    // A server that takes a notice and never answers holds nothing: the next notice goes out at
    // once, and the time limit ends the call.
    void aServerThatNeverAnswers()
    {
        LogCapture log;
        QVERIFY(server().start());
        // The server still records notices but sends no reply, so notifyAndWait() succeeds while
        // the calls stay open.
        server().setAnswering(false);
        DesktopNotifications notices;
        QSignalSpy activated(&notices, &DesktopNotifications::activated);
        QVERIFY(notifyAndWait(notices, QStringLiteral("unanswered")));
        QVERIFY(notifyAndWait(notices, QStringLiteral("unanswered too")));
        // The line comes only when the call's time limit is over, so the wait is made longer than
        // QTRY_COMPARE's usual five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(log.linesStartingWith(notShown).size(), 1, 10000);
        QVERIFY(log.linesStartingWith(notShown).constFirst().contains(QStringLiteral("NoReply")));

        server().setAnswering(true);
        QVERIFY(notifyAndWait(notices, QStringLiteral("answered")));
        server().invoke(server().lastId());
        // A click counts only if the id has come back, so this shows that the sender takes replies
        // again after the calls that ran out.
        QVERIFY(activated.wait());
        QCOMPARE(log.linesStartingWith(notShown).size(), 1);
    }
};

QTEST_MAIN(TestDesktopNotifications)
#include "tst_desktopnotifications.moc"
