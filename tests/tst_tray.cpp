#include "desktopchoices.h"
#include "privatesessionbus.h"
#include "recentplaces.h"
#include "runningapp.h"
#include "testfiles.h"
#include "traydbustypes.h"
#include "trayiconpainter.h"
#include "traypresence.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

QDBusConnection desktop()
{
    return QDBusConnection::connectToBus(QString::fromLatin1(PrivateSessionBus::address()), QStringLiteral("desktop"));
}

} // namespace

// The desktop's tray as far as the application sees it: it takes the items handed to it and
// can come and go.
class StandInWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)

public:
    QStringList registered;

    bool isHostRegistered() const { return true; }

    void appear()
    {
        QVERIFY(desktop().registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllProperties));
        QVERIFY(desktop().registerService(watcherName));
    }

    void vanish()
    {
        desktop().unregisterService(watcherName);
        desktop().unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    }

public Q_SLOTS:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString &service) { registered.append(service); }
};

class TestTray : public QObject {
    Q_OBJECT

    std::unique_ptr<RunningApp> m_app;
    std::unique_ptr<StandInWatcher> m_watcher;

    RunningApp &app() { return *m_app; }

    // Starts the application with a tray there, up to its item's registration.
    void startWithTray()
    {
        m_watcher->appear();
        QVERIFY(app().start());
        QTRY_COMPARE(m_watcher->registered.size(), 1);
        QTRY_VERIFY(app().shell().tray()->registration().available());
    }

    // A call to the application's tray objects from the desktop's side, and its answer.
    QDBusMessage call(const QString &path, const QString &interface, const QString &method, const QVariantList &args)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(m_watcher->registered.value(0), path, interface, method);
        message.setArguments(args);
        QDBusPendingCall pending = desktop().asyncCall(message);
        if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }))
            return {};
        return pending.reply();
    }

    QVariant itemProperty(const QString &name)
    {
        const QDBusMessage reply = call(QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), { itemInterface, name });
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().first().value<QDBusVariant>().variant();
    }

    SniToolTip toolTip() { return qdbus_cast<SniToolTip>(itemProperty(QStringLiteral("ToolTip"))); }
    SniPixmaps icon() { return qdbus_cast<SniPixmaps>(itemProperty(QStringLiteral("IconPixmap"))); }

    // The menu's rows by label ("-" for a separator), as the tray's host would list them.
    QStringList menuRows()
    {
        const QDBusMessage reply
            = call(QStringLiteral("/MenuBar"), menuInterface, QStringLiteral("GetLayout"), { 0, -1, QStringList() });
        if (reply.arguments().size() != 2)
            return {};
        QStringList rows;
        for (const MenuLayoutItem &row : qdbus_cast<MenuLayoutItem>(reply.arguments().at(1)).children)
            rows.append(row.properties.value(QStringLiteral("type")) == QStringLiteral("separator")
                    ? QStringLiteral("-")
                    : row.properties.value(QStringLiteral("label")).toString());
        return rows;
    }

    void clickRow(int index)
    {
        const QDBusMessage reply = call(QStringLiteral("/MenuBar"), menuInterface, QStringLiteral("Event"),
            { index + 1, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!PrivateSessionBus::address().isEmpty());
        QVERIFY(desktop().isConnected());
    }

    void init()
    {
        m_watcher = std::make_unique<StandInWatcher>();
        m_app = std::make_unique<RunningApp>();
    }

    void cleanup()
    {
        m_app.reset();
        m_watcher->vanish();
        m_watcher.reset();
    }

    // The tooltip names the place as the heading does, then the chart's words and its run; the
    // icon gains the temperature once the chart's values are read.
    void itemShowsThePlaceTheWordsAndTheRun()
    {
        // Now within the stand-in's chart, so that its values speak of now.
        app().clock().setMillis(QDateTime::currentMSecsSinceEpoch());
        startWithTray();
        QVERIFY(m_watcher->registered.first().startsWith(u':'));
        QCOMPARE(itemProperty(QStringLiteral("Category")).toString(), QStringLiteral("ApplicationStatus"));
        QCOMPARE(itemProperty(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
        QCOMPARE(itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path(), QStringLiteral("/MenuBar"));
        QCOMPARE(itemProperty(QStringLiteral("ItemIsMenu")).toBool(), false);
        QCOMPARE(toolTip().title, QStringLiteral("г. Калининград"));

        QTRY_VERIFY(toolTip().text.startsWith(QStringLiteral("Сейчас")));
        static const QRegularExpression text(QStringLiteral(
            R"(^Сейчас [+−]?\d+ °C · [^\n]+\nРасчёт \d\d\.\d\d\.\d{4} \d\d UTC · загружен в \d\d:\d\d$)"));
        QVERIFY2(text.match(toolTip().text).hasMatch(), qPrintable(toolTip().text));

        const SniPixmaps withTemperature = icon();
        QCOMPARE(withTemperature.size(), 2);
        for (qsizetype i = 0; i < withTemperature.size(); ++i) {
            const int size = QList { 22, 32 }.at(i);
            QCOMPARE(withTemperature.at(i).width, size);
            QCOMPARE(withTemperature.at(i).height, size);
            QCOMPARE(withTemperature.at(i).pixels.size(), size * size * 4);
            QVERIFY(withTemperature.at(i).pixels != SniPixmap::fromImage(TrayIconPainter::paint(size, {})).pixels);
        }
    }

    // A click on the icon: a window in front goes down, any other comes to the front.
    void activateRaisesOrMinimises_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("minimisedAfter");
        QTest::newRow("in front: minimised") << QStringLiteral("front") << true;
        QTest::newRow("minimised: raised") << QStringLiteral("minimised") << false;
        QTest::newRow("hidden: shown") << QStringLiteral("hidden") << false;
    }

    void activateRaisesOrMinimises()
    {
        QFETCH(QString, before);
        QFETCH(bool, minimisedAfter);
        startWithTray();
        QWindow *window = app().window();
        QTRY_VERIFY(window->isActive());
        if (before == QLatin1String("minimised"))
            window->showMinimized();
        else if (before == QLatin1String("hidden"))
            window->hide();

        QCOMPARE(
            call(QStringLiteral("/StatusNotifierItem"), itemInterface, QStringLiteral("Activate"), { 0, 0 }).type(),
            QDBusMessage::ReplyMessage);
        QCOMPARE(bool(window->windowStates() & Qt::WindowMinimized), minimisedAfter);
        QVERIFY(window->isVisible());
    }

    // The menu lists the recent places and the actions; a place chosen there is shown, and the
    // menu follows the recent places.
    void menuChoosesARecentPlaceAndReloads()
    {
        writeFile(RecentPlaces::besidePreferences(app().preferencesPath()),
            R"({"places":[{"name":"Советск","row":"326","col":"262"},{"name":"Гусев","row":"339","col":"267"}]})");
        startWithTray();
        QTRY_COMPARE(menuRows(), QStringList({ "Советск", "Гусев", "-", "Обновить прогноз", "Открыть", "Выход" }));

        clickRow(1);
        QTRY_COMPARE(app().shell().state().cityName(), QStringLiteral("Гусев"));
        QTRY_COMPARE(menuRows(), QStringList({ "Гусев", "Советск", "-", "Обновить прогноз", "Открыть", "Выход" }));

        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        const qsizetype pages = app().pageRequests().size();
        clickRow(3);
        QTRY_COMPARE(app().pageRequests().size(), pages + 1);
    }

    // The tray may come after the application, and go.
    void followsTheWatcher()
    {
        QVERIFY(app().start());
        QTRY_VERIFY(app().shell().tray());
        QVERIFY(!app().shell().tray()->registration().available());

        m_watcher->appear();
        QTRY_COMPARE(m_watcher->registered.size(), 1);
        QTRY_VERIFY(app().shell().tray()->registration().available());

        m_watcher->vanish();
        QTRY_VERIFY(!app().shell().tray()->registration().available());
    }

    // Closing to the tray needs the choice and a tray; else the window closes as ever.
    void closingTheWindow_data()
    {
        QTest::addColumn<bool>("choice");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("chosen, a tray: hidden") << true << true << true;
        QTest::newRow("chosen, no tray: closed") << true << false << false;
        QTest::newRow("not chosen: closed") << false << true << false;
    }

    void closingTheWindow()
    {
        QFETCH(bool, choice);
        QFETCH(bool, tray);
        QFETCH(bool, hidden);
        if (tray) {
            startWithTray();
        } else {
            QVERIFY(app().start());
            QTRY_VERIFY(app().shell().tray());
        }
        app().home().desktopChoices()->setCloseToTray(choice);

        // A window closed for good has let its native window go, and with the last one the
        // application quits, as ever.
        QCOMPARE(app().window()->close(), !hidden);
        QVERIFY(!app().window()->isVisible());
        QCOMPARE(app().window()->handle() != nullptr, hidden);
    }

    // A window hidden in a tray that goes would be out of reach: it comes back.
    void theTrayGoingBringsTheWindowBack()
    {
        startWithTray();
        app().home().desktopChoices()->setCloseToTray(true);
        QVERIFY(!app().window()->close());
        QVERIFY(!app().window()->isVisible());

        m_watcher->vanish();
        QTRY_VERIFY(app().window()->isVisible());
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
