/*
 * Exports a menu on a private session bus and checks what a tray host gets from it by calling
 * com.canonical.dbusmenu as a host would. One menu of three rows, a text, a disabled text and a
 * separator, is set up once and shared by the tests. Each request goes through call(), which uses
 * a second connection, so arguments and replies really cross the bus. The tests read the layout
 * out of the replies and watch the menu's clicked signal for what an event did.
 */
#include "dbusmenu.h"
#include "privatesessionbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QSignalSpy>
#include <QTest>

// The menu as the tray's host sees it: asked over the bus from a connection of the host's own.
class TestDBusMenu : public QObject {
    Q_OBJECT

    DBusMenu m_menu;

    // The call is asynchronous because the menu lives in this same thread: a blocking call would
    // keep the event loop from delivering the request that it waits for. If no reply comes in
    // qWaitFor()'s time, an empty message is returned, and its missing arguments or type show in
    // the caller's checks.
    QDBusMessage call(const QString &method, const QVariantList &args)
    {
        // A connection name that is already in use gives back the same connection, so the calls
        // share one host.
        const QDBusConnection host
            = QDBusConnection::connectToBus(QString::fromLatin1(PrivateSessionBus::address()), QStringLiteral("host"));
        QDBusMessage message = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(),
            QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), method);
        message.setArguments(args);
        QDBusPendingCall pending = host.asyncCall(message);
        if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }))
            return {};
        return pending.reply();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!PrivateSessionBus::address().isEmpty());
        QVERIFY(m_menu.exportOnBus());
        // Rows are numbered from 0 but their ids from 1, as id 0 is the root of the menu: these
        // three have the ids 1, 2 and 3.
        m_menu.setRows({ { QStringLiteral("Гусев_1") }, { QStringLiteral("Нельзя"), false }, { {}, true, true } });
    }

    void layout()
    {
        // Parent 0 is the root, depth -1 means all levels, and an empty list of names asks for
        // every property. The layout is the second value of the reply, after the revision.
        const QDBusMessage reply = call(QStringLiteral("GetLayout"), { 0, -1, QStringList() });
        QCOMPARE(reply.arguments().size(), 2);
        const MenuLayoutItem root = qdbus_cast<MenuLayoutItem>(reply.arguments().at(1));
        QCOMPARE(root.children.size(), 3);
        QCOMPARE(root.children.at(0).id, 1);
        // A single underscore in a dbusmenu label marks the access key, so one that belongs to the
        // text is doubled.
        QCOMPARE(root.children.at(0).properties.value(QStringLiteral("label")).toString(), QStringLiteral("Гусев__1"));
        QCOMPARE(root.children.at(1).properties.value(QStringLiteral("enabled")).toBool(), false);
        QCOMPARE(root.children.at(2).properties.value(QStringLiteral("type")).toString(), QStringLiteral("separator"));

        // Depth 0 asks for the item alone, so the root comes without its rows.
        const QDBusMessage rootOnly = call(QStringLiteral("GetLayout"), { 0, 0, QStringList() });
        QVERIFY(qdbus_cast<MenuLayoutItem>(rootOnly.arguments().at(1)).children.isEmpty());
        const QDBusMessage named = call(QStringLiteral("GetLayout"), { 1, -1, QStringList { "enabled" } });
        QCOMPARE(qdbus_cast<MenuLayoutItem>(named.arguments().at(1)).properties.keys(), QStringList { "enabled" });
    }

    // Only a click on an enabled text row chooses it; an unknown id is an error.
    void events_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<bool>("error");
        // Id 1 is row 0, hence the 0 in clickedRow; -1 there means that no signal may come.
        QTest::newRow("a click on a row") << 1 << QStringLiteral("clicked") << 0 << false;
        QTest::newRow("hovered") << 1 << QStringLiteral("hovered") << -1 << false;
        QTest::newRow("a disabled row") << 2 << QStringLiteral("clicked") << -1 << false;
        QTest::newRow("a separator") << 3 << QStringLiteral("clicked") << -1 << false;
        QTest::newRow("no such row") << 4 << QStringLiteral("clicked") << -1 << true;
    }

    void events()
    {
        QFETCH(int, id);
        QFETCH(QString, event);
        QFETCH(int, clickedRow);
        QFETCH(bool, error);
        QSignalSpy clicked(&m_menu, &DBusMenu::clicked);
        // The protocol wants a variant for the event's data and an unsigned timestamp; the
        // QDBusVariant and 0u give the message that signature.
        const QDBusMessage reply
            = call(QStringLiteral("Event"), { id, event, QVariant::fromValue(QDBusVariant(0)), 0u });
        QCOMPARE(reply.type() == QDBusMessage::ErrorMessage, error);
        QCOMPARE(clicked.size(), clickedRow < 0 ? 0 : 1);
        if (clickedRow >= 0)
            QCOMPARE(clicked.first().first().toInt(), clickedRow);
    }
};

QTEST_MAIN(TestDBusMenu)
#include "tst_dbusmenu.moc"
