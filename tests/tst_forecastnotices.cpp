#include "localtime.h"
#include "logcapture.h"
#include "meteogrampainter.h"
#include "meteogramstandin.h"
#include "notificationserver.h"
#include "privatesessionbus.h"
#include "runningapp.h"

#include <QGuiApplication>
#include <QTest>

#include <memory>

namespace {

constexpr qint64 msPerHour = 3'600'000;
const QString firstRun = QStringLiteral("2026121500");
const QString newerRun = QStringLiteral("2026121506");

// The first hour after the run whose bar in the stand-in's picture of Калининград is clearly rain,
// with the three hours before it dry, or the first of four dry hours in a row.
int hourOf(const QString &runStamp, bool rain)
{
    const QList<MeteogramPainter::HourValues> hours
        = MeteogramPainter(QStringLiteral("339"), QStringLiteral("241"), runStamp, 540).values();
    for (int i = 3; i + 3 < hours.size(); ++i) {
        const auto dry = [&](int from, int to) {
            return std::all_of(hours.begin() + from, hours.begin() + to + 1,
                [](const MeteogramPainter::HourValues &hour) { return hour.precipitation == 0; });
        };
        if (rain ? hours[i].precipitation >= 0.5 && dry(i - 3, i - 1) : dry(i, i + 3))
            return hours[i].hour;
    }
    return -1;
}

qint64 runMs(const QString &runStamp)
{
    return Forecast::runTimeOf(runStamp)->toMSecsSinceEpoch();
}

} // namespace

class TestForecastNotices : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<NotificationServer> m_server;
    std::unique_ptr<RunningApp> m_app;
    QString m_stamp;

    RunningApp &app() { return *m_app; }
    NotificationServer &server() { return *m_server; }

    // The application with these choices, the stand-in's page naming m_stamp, and the quiet
    // check at this interval.
    [[nodiscard]] bool start(const QByteArray &preferences, std::chrono::milliseconds refresh = std::chrono::hours(1))
    {
        app().writePreferences(preferences);
        const StandInServer::Handler service = MeteogramStandIn::handler();
        app().server().setHandler([this, service](const StandInRequest &request) {
            if (request.url().path() == QLatin1String(MeteogramStandIn::pagePath))
                return StandInResponse::ok("text/html", MeteogramStandIn::page(m_stamp));
            return service(request);
        });
        Settings settings = app().settings();
        settings.refreshInterval = refresh;
        return app().start(settings) && app().waitForStatus(ForecastView::Status::Chart);
    }

    // Sets the clock two hours before the first rain of the run's picture.
    void twoHoursBeforeRain(const QString &runStamp)
    {
        const int hour = hourOf(runStamp, true);
        QVERIFY(hour > 0);
        app().clock().setMillis(runMs(runStamp) + (hour - 2) * msPerHour);
    }

    // «Калининград: дождь с 15:00, до …»: the first rain of the run's picture, in local time.
    QString rainFrom(const QString &runStamp)
    {
        const qint64 at = runMs(runStamp) + hourOf(runStamp, true) * msPerHour;
        return QStringLiteral("Калининград: дождь с %1, до ").arg(LocalTime::at(at).toString(QStringLiteral("HH:mm")));
    }

    // Waits until the latest load's chart of `runStamp` has been read.
    [[nodiscard]] bool readChartOf(const QString &runStamp)
    {
        return QTest::qWaitFor([&] {
            const ForecastView *view = app().home().forecast();
            return view && view->status() == ForecastView::Status::Chart && !view->shown().kept
                && view->shown().runStamp == runStamp && view->values().run();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!PrivateSessionBus::address().isEmpty());
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Прогноз погоды"));
        QGuiApplication::setDesktopFileName(QStringLiteral("ru.meteogram.viewer"));
    }

    void init()
    {
        m_server = std::make_unique<NotificationServer>(PrivateSessionBus::address());
        QVERIFY(server().start());
        m_app = std::make_unique<RunningApp>();
        m_stamp = firstRun;
    }

    void cleanup()
    {
        m_app.reset();
        m_server.reset();
    }

    void aNewerRun_data()
    {
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("told") << QByteArray(R"({"prefs.newRunNotices":true})")
                              << QStringList { QStringLiteral(
                                     "Новый прогноз для г. Калининград: расчёт 15.12 06 UTC") };
        QTest::newRow("the choice off") << QByteArray(R"({"prefs.newRunNotices":false})") << QStringList();
    }

    // Once, when the quiet check finds it; not at the checks after.
    void aNewerRun()
    {
        QFETCH(QByteArray, preferences);
        QFETCH(QStringList, notices);
        LogCapture log;
        QVERIFY(start(preferences, std::chrono::milliseconds(50)));
        m_stamp = newerRun;
        QVERIFY(readChartOf(newerRun));
        const auto checks = log.linesStartingWith(QStringLiteral("-> checkRun")).size();
        QTRY_VERIFY(log.linesStartingWith(QStringLiteral("-> checkRun")).size() >= checks + 3);
        QVERIFY(server().roundTrip());
        QCOMPARE(server().summaries(), notices);
    }

    // Once per run and place: the same run of the same place read again tells nothing, another
    // place or a newer run tells its own.
    void rainIsToldOncePerRun()
    {
        twoHoursBeforeRain(firstRun);
        QVERIFY(start(R"({"prefs.rainNotices":true})"));
        QTRY_COMPARE(server().summaries().size(), 1);
        QVERIFY2(server().summaries().constFirst().startsWith(rainFrom(firstRun)),
            qPrintable(server().summaries().constFirst()));
        QVERIFY(server().summaries().constFirst().endsWith(QStringLiteral(" мм/ч")));

        // Another place at the same point tells its own; back to the first, whose kept chart and
        // then its load's are read, tells nothing again.
        app().home().choosePlace(City { QStringLiteral("54,71° с. ш. 20,45° в. д."), { 339, 241 } });
        QTRY_COMPARE(server().summaries().size(), 2);
        QVERIFY(server().summaries().constLast().startsWith(QStringLiteral("54,71° с. ш. 20,45° в. д.: дождь с ")));
        LogCapture log;
        app().home().choosePlace(City { QStringLiteral("Калининград"), { 339, 241 } });
        QTRY_COMPARE(log.linesStartingWith(QStringLiteral("-> Values read")).size(), 2);
        QVERIFY(readChartOf(firstRun));
        QVERIFY(server().roundTrip());
        QCOMPARE(server().summaries().size(), 2);

        twoHoursBeforeRain(newerRun);
        m_stamp = newerRun;
        app().home().reload();
        QTRY_COMPARE(server().summaries().size(), 3);
        QVERIFY(server().roundTrip());
        QCOMPARE(server().summaries().size(), 3);
        QVERIFY2(server().summaries().constLast().startsWith(rainFrom(newerRun)),
            qPrintable(server().summaries().constLast()));
    }

    void noRainWithinThreeHoursIsNoNotice()
    {
        const int dry = hourOf(firstRun, false);
        QVERIFY(dry > 0);
        app().clock().setMillis(runMs(firstRun) + dry * msPerHour);
        QVERIFY(start(R"({"prefs.rainNotices":true})"));
        QVERIFY(readChartOf(firstRun));
        QVERIFY(server().roundTrip());
        QCOMPARE(server().summaries(), QStringList());
    }

    // The window hidden in the tray comes back with a click on the notice.
    void aClickOnTheNoticeRaisesTheWindow()
    {
        QVERIFY(start(R"({"prefs.newRunNotices":true})", std::chrono::milliseconds(50)));
        app().window()->hide();
        m_stamp = newerRun;
        QTRY_COMPARE(server().summaries().size(), 1);
        QVERIFY(server().roundTrip());
        server().invoke(server().lastId());
        QTRY_VERIFY(app().window()->isVisible());
    }

    // Without a server nothing shows, one line says so, and the application goes on.
    void withoutAServer()
    {
        server().vanish();
        LogCapture log;
        QVERIFY(start(R"({"prefs.newRunNotices":true})", std::chrono::milliseconds(50)));
        m_stamp = newerRun;
        QVERIFY(readChartOf(newerRun));
        m_stamp = QStringLiteral("2026121512");
        QVERIFY(readChartOf(m_stamp));
        QTRY_COMPARE(log.linesStartingWith(QStringLiteral("-> Notices are not shown: ")).size(), 1);
        m_stamp = QStringLiteral("2026121518");
        QVERIFY(readChartOf(m_stamp));
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> Notices are not shown: ")).size(), 1);
    }
};

QTEST_MAIN(TestForecastNotices)
#include "tst_forecastnotices.moc"
