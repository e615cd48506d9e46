#include "logcapture.h"
#include "meteogramstandin.h"
#include "myhomepagestate.h"
#include "runningapp.h"
#include "standingate.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

class TestHomeScreen : public QObject {
    Q_OBJECT

private:
    // Made anew before every test and destroyed after it, so no stored choice or request count
    // passes from one test to the next. The helpers below use it unchecked and work only in
    // between.
    std::unique_ptr<RunningApp> m_app;

    // Starts the application with the stand-in's page naming `stamp` as it is at each request,
    // and the quiet check every 50 ms; true once the chart shows.
    [[nodiscard]] bool startCheckingOften(const QString &stamp)
    {
        const StandInServer::Handler service = MeteogramStandIn::handler();
        app().server().setHandler([&stamp, service](const StandInRequest &request) {
            if (request.url().path() == QLatin1String(MeteogramStandIn::pagePath))
                return StandInResponse::ok("text/html", MeteogramStandIn::page(stamp));
            return service(request);
        });
        Settings settings = app().settings();
        settings.refreshInterval = std::chrono::milliseconds(50);
        return app().start(settings) && app().waitForStatus(ForecastView::Status::Chart);
    }

    RunningApp &app() { return *m_app; }
    MyHomePageState &home() { return m_app->home(); }
    QQuickItem *item(const char *name) const { return m_app->item(QLatin1String(name)); }

    // The item's rectangle in the window's coordinates, whatever its parents' offsets. The item
    // must exist, so call this after the start.
    QRectF sceneRect(const char *name) const
    {
        QQuickItem *it = item(name);
        return it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
    }

    // Waits until the home screen has taken over the new size, so that positions read afterwards
    // do not belong to the old one.
    void resize(int width, int height)
    {
        app().window()->resize(width, height);
        QTRY_COMPARE(home().sceenSize(), QSizeF(width, height));
    }

private Q_SLOTS:
    void init() { m_app = std::make_unique<RunningApp>(); }
    void cleanup() { m_app.reset(); }

    void firstStart()
    {
        // Capturing begins before the start, because the lines checked below are written while the
        // app starts.
        LogCapture log;
        QVERIFY(app().start());
        QCOMPARE(
            item("heading")->property("text").toString(), QStringLiteral("Прогноз на 48 часов для г. Калининград"));
        QVERIFY(log.contains(QStringLiteral("-> _loadPreferences(): null, null, null")));
        QVERIFY(log.contains(QStringLiteral("-> Screen size: Size(1200.0, 800.0)")));
        QCOMPARE(app().window()->title(), QStringLiteral("Прогноз погоды"));
        // The first load starts only once both ready flags are set, and asks for the default place.
        QTRY_VERIFY(!app().pageRequests().isEmpty());
        QVERIFY(app().pageRequests().first().contains("row=339&col=241"));
    }

    // City and grid point are stored separately: the heading takes the stored name, while the
    // missing row and column fall back to the default 339 and 241.
    void aStoredCityAloneKeepsTheDefaultGridPoint()
    {
        app().writePreferences(R"({"prefs.city":"Гусев"})");
        LogCapture log;
        QVERIFY(app().start());
        QCOMPARE(item("heading")->property("text").toString(), QStringLiteral("Прогноз на 48 часов для г. Гусев"));
        QVERIFY(log.contains(QStringLiteral("-> _loadPreferences(): Гусев, null, null")));
        QTRY_VERIFY(!app().pageRequests().isEmpty());
        QVERIFY(app().pageRequests().first().contains("row=339&col=241"));
    }

    // The stored place's page is asked for before the screen exists, and the first load takes
    // that answer: the first chart costs one page request.
    void theFirstLoadTakesThePageAskedAtStartUp()
    {
        app().writePreferences(R"({"prefs.city":"Гусев","prefs.row":"342","prefs.col":"271"})");
        LogCapture log;
        bool askedWithoutWindow = false;
        // The callback runs the event loop until the page request has arrived. If it were never
        // called, the flag would stay false and the next check would fail.
        QVERIFY(app().launch(MeteogramStandIn::Options {},
            [&] { askedWithoutWindow = QTest::qWaitFor([&] { return app().pageRequests().size() == 1; }); }));
        QVERIFY(askedWithoutWindow);
        // The early request is not logged as a getPage step. That line appears once, when the
        // first load takes the answer.
        QVERIFY(log.linesStartingWith(QStringLiteral("-> getPage(")).isEmpty());
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        QCOMPARE(app().pageRequests().size(), 1);
        QVERIFY(app().pageRequests().first().contains("row=342&col=271"));
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> getPage(")).size(), 1);
    }

    // When the stored place's page and the picture it names have come before the window is
    // built, the window shows as the first load ends, its first frame with the chart; while the
    // picture is still on its way, it shows at the first build, the load running.
    void theWindowShowsWithAChartThatCameAhead_data()
    {
        QTest::addColumn<bool>("pictureCame");
        QTest::newRow("page and picture came") << true;
        QTest::newRow("the picture on its way") << false;
    }

    void theWindowShowsWithAChartThatCameAhead()
    {
        QFETCH(bool, pictureCame);
        StandInGate pictureAnswers;
        const StandInServer::Handler service = MeteogramStandIn::handler();
        app().server().setHandler([&pictureAnswers, service](const StandInRequest &request) {
            StandInResponse response = service(request);
            if (request.url().path() == QLatin1String(MeteogramStandIn::picturePath))
                response.heldBy = &pictureAnswers;
            return response;
        });
        if (pictureCame)
            pictureAnswers.open();
        const City place = { QStringLiteral("Калининград"), { 339, 241 } };
        QVERIFY(app().launch(app().settings(), [&] {
            // With the update-info document, or the chart would wait for it.
            QVERIFY(QTest::qWaitFor([&] {
                const QList<StandInRequest> requests = app().server().requests();
                const bool asked = std::any_of(requests.cbegin(), requests.cend(), [](const StandInRequest &request) {
                    return request.url().path() == QLatin1String(MeteogramStandIn::picturePath);
                });
                return app().shell().updateNotice().updateInfo()
                    && (pictureCame ? app().shell().client().answeredAhead(place) : asked);
            }));
        }));
        std::optional<ForecastView::Status> shownWith;
        const auto shown = [&] {
            if (app().window()->isVisible() && !shownWith)
                shownWith = home().forecast() ? home().forecast()->status() : ForecastView::Status::Loading;
        };
        shown();
        const auto watching = qScopeGuard(
            [connection = connect(app().window(), &QWindow::visibleChanged, this, shown)] { disconnect(connection); });
        QVERIFY(QTest::qWaitForWindowExposed(app().window()));
        QCOMPARE(shownWith, pictureCame ? ForecastView::Status::Chart : ForecastView::Status::Loading);
        // Showing the window asks for no second build, nor a second load.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(home().buildCount(), 1);
        pictureAnswers.open();
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        QCOMPARE(app().pageRequests().size(), 1);
    }

    void layout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("legendWidth");
        QTest::newRow("landscape") << QSize(1200, 800) << 300.0;
        // The legend needs a window wider than it is high; a square one counts as portrait.
        QTest::newRow("square") << QSize(800, 800) << 0.0;
        QTest::newRow("portrait") << QSize(480, 720) << 0.0;
    }

    void layout()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, legendWidth);
        QVERIFY(app().start());
        resize(size.width(), size.height());
        QCOMPARE(item("legendPane")->isVisible(), legendWidth > 0);
        QCOMPARE(sceneRect("mainColumn"), QRectF(legendWidth, 0, size.width() - legendWidth, size.height()));
        // Floating buttons: the layer sits 16 up and to the left; the menu button 20 in from its
        // corner, the remove button flush right under a gap of height / 18 + 20.
        QCOMPARE(sceneRect("menuButton"), QRectF(size.width() - 36 - 56, size.height() - 36 - 56, 56, 56));
        // Worked through for 1200 by 800: this button starts at x = 1200 - 16 - 56 = 1128 and y =
        // 800 / 18 + 20 - 16, about 48.4. The menu button starts at 1108, 708, its 36 being the
        // layer's 16 plus its own 20.
        QCOMPARE(sceneRect("removeButton"), QRectF(size.width() - 16 - 56, size.height() / 18.0 + 20 - 16, 56, 56));
        QCOMPARE(item("menuButton")->property("toolTip").toString(), QStringLiteral("Меню"));
        QCOMPARE(item("removeButton")->property("toolTip").toString(), QStringLiteral("Убрать рекламу"));
    }

    void buildsAreCoalescedAndEachStartsALoad()
    {
        QVERIFY(app().start());
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        // Taken only after the first chart, so the start's own build and load are not counted
        // among those below.
        const int builds = home().buildCount();
        const auto loads = app().pageRequests().size();

        // Width and height change in one turn: one build.
        app().window()->resize(1000, 700);
        QTRY_COMPARE(home().buildCount(), builds + 1);
        // Two calls in the same turn of the event loop merge into one build, so the total grows by
        // two, not three, and the loads keep pace.
        home().reload();
        home().reload();
        QTRY_COMPARE(home().buildCount(), builds + 2);
        QTRY_COMPARE(app().pageRequests().size(), loads + 2);
    }

    // Each chart is made once as it comes, whatever order the view and its picture reach the QML
    // in; after a reload, the kept chart under the progress indicator, then the load's own.
    void eachChartIsMadeOnce()
    {
        QVERIFY(app().launch());
        QSignalSpy made(app().item(QStringLiteral("chartLoader")), SIGNAL(loaded()));
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        QTRY_VERIFY(app().findItem(QStringLiteral("chart")));
        QCOMPARE(made.count(), 1);

        home().reload();
        QTRY_COMPARE(made.count(), 3);
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        QCOMPARE(made.count(), 3);
    }

    // The steps of an edge being dragged build once the size has rested: one load for the drag.
    // A maximise builds too.
    void anInteractiveResizeBuildsOnceItRests()
    {
        QVERIFY(app().start());
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        const int builds = home().buildCount();
        const auto loads = app().pageRequests().size();
        QElapsedTimer drag;
        drag.start();
        // Five steps from 1180 down to 1100. Processing events after each one delivers them
        // separately; otherwise they would merge within one turn and prove nothing about the rest
        // time.
        for (int width = 1180; width >= 1100; width -= 20) {
            app().window()->resize(width, 800);
            QCoreApplication::processEvents();
        }
        // On a slow machine the size may rest between two steps and build early, which would not
        // be an error, so the test is skipped instead of failed.
        if (drag.elapsed() > 120)
            QSKIP("the drag took longer than the size's rest time on this machine");
        QCOMPARE(home().buildCount(), builds);
        QTRY_COMPARE(home().buildCount(), builds + 1);
        // The one build uses the last size of the drag, not the first.
        QCOMPARE(home().sceenSize(), QSizeF(1100, 800));
        QTRY_COMPARE(app().pageRequests().size(), loads + 1);

        app().window()->setWindowStates(Qt::WindowMaximized);
        // More than one further build is accepted, as a maximise may arrive in several changes of
        // size.
        QTRY_VERIFY(home().buildCount() > builds + 1);
        // The platform decides how large a maximised window is, so the expected size is read from
        // the window itself.
        QTRY_COMPARE(home().sceenSize(), QSizeF(app().window()->size()));
    }

    // Only a return to the active state reloads, and only after more than 60000 ms: exactly 60000
    // does not. The other states do not reload even after an hour.
    void resumeRule_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("resumed at 60000 ms") << int(Qt::ApplicationActive) << qint64(60000) << false;
        QTest::newRow("resumed at 60001 ms") << int(Qt::ApplicationActive) << qint64(60001) << true;
        QTest::newRow("inactive much later") << int(Qt::ApplicationInactive) << qint64(3600000) << false;
        QTest::newRow("hidden much later") << int(Qt::ApplicationHidden) << qint64(3600000) << false;
        QTest::newRow("suspended much later") << int(Qt::ApplicationSuspended) << qint64(3600000) << false;
    }

    void resumeRule()
    {
        QFETCH(int, state);
        QFETCH(qint64, elapsed);
        QFETCH(bool, reloads);
        QVERIFY(app().start());
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        // The test moves the app's clock itself, which makes a limit of one millisecond testable
        // without waiting.
        app().clock().setMillis(app().clock().nowMillis() + elapsed);
        const int builds = home().buildCount();
        home().onApplicationStateChanged(Qt::ApplicationState(state));
        // Gives a queued build the chance to run. Without this, the rows expecting no reload would
        // pass even with one pending.
        QCoreApplication::processEvents();
        QCOMPARE(home().buildCount(), builds + (reloads ? 1 : 0));
    }

    // A window that becomes active while the first load is still on its way (a click on a slow
    // link) starts no second load: the load that runs brings the latest chart.
    void becomingActiveWhileTheFirstLoadRunsAsksForNothingMore()
    {
        StandInGate page;
        const StandInServer::Handler service = MeteogramStandIn::handler();
        // Wraps the normal service and holds back the page's answer only. It must be in place
        // before the launch, since the page is asked for during start-up.
        app().server().setHandler([&page, service](const StandInRequest &request) {
            StandInResponse response = service(request);
            if (request.url().path() == QLatin1String(MeteogramStandIn::pagePath))
                response.heldBy = &page;
            return response;
        });
        QVERIFY(app().launch(app().settings()));
        // The forecast view exists now, but its page is still held, so the activation below falls
        // into the running load.
        QTRY_VERIFY(home().forecast());
        const int builds = home().buildCount();
        home().onApplicationStateChanged(Qt::ApplicationActive);
        page.open();
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        QCOMPARE(home().buildCount(), builds);
        QCOMPARE(app().pageRequests().size(), 1);
    }

    void aNewerRunComesByItself_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("the window shows") << false;
        QTest::newRow("the window is hidden in the tray") << true;
    }

    // A window left open, or hidden in the tray, looks for a newer run at its interval: the same
    // run changes nothing on screen and downloads no picture; a new one reloads once and is told.
    void aNewerRunComesByItself()
    {
        QFETCH(bool, hidden);
        QString stamp = QStringLiteral("2026121500");
        LogCapture log;
        const auto linesOf = [&log](const char *start) { return log.linesStartingWith(QLatin1String(start)).size(); };
        QVERIFY(startCheckingOften(stamp));
        if (hidden)
            app().window()->hide();
        const ForecastView *shown = home().forecast();
        const int builds = home().buildCount();
        const auto pictures = linesOf("-> getImage");
        QSignalSpy newer(&app().shell().refresh(), &QuietRefresh::newerRun);

        QTRY_VERIFY(linesOf("-> checkRun") >= 3);
        QCOMPARE(home().forecast(), shown);
        QCOMPARE(home().buildCount(), builds);
        QCOMPARE(linesOf("-> getImage"), pictures);
        QCOMPARE(newer.size(), 0);

        stamp = QStringLiteral("2026121506");
        QTRY_COMPARE(home().buildCount(), builds + 1);
        QTRY_COMPARE(home().forecast()->status(), ForecastView::Status::Chart);
        QCOMPARE(home().forecast()->shown().runStamp, stamp);
        QCOMPARE(linesOf("-> getImage"), pictures + 1);
        QCOMPARE(newer.size(), 1);
        QCOMPARE(newer.first().at(0).value<City>(), (City { QStringLiteral("Калининград"), { 339, 241 } }));
        QCOMPARE(newer.first().at(1).toString(), stamp);
        const auto checks = linesOf("-> checkRun");
        QTRY_VERIFY(linesOf("-> checkRun") >= checks + 3);
        QCOMPARE(home().buildCount(), builds + 1);
        QCOMPARE(newer.size(), 1);
        QCOMPARE(app().window()->isVisible(), !hidden);
    }

    // Without a session bus a notice shows nowhere: one line says so however many there are, and
    // the application goes on.
    void noticesWithoutASessionBus()
    {
        app().writePreferences(R"({"prefs.newRunNotices":true})");
        QString stamp = QStringLiteral("2026121500");
        LogCapture log;
        QVERIFY(startCheckingOften(stamp));
        for (const char *newer : { "2026121506", "2026121512" }) {
            stamp = QLatin1String(newer);
            QTRY_COMPARE(home().forecast()->shown().runStamp, stamp);
        }
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> Notices are not shown: ")),
            QStringList { QStringLiteral("-> Notices are not shown: there is no session bus") });
    }

    void theRemoveButtonStoresTheChoice()
    {
        LogCapture log;
        QVERIFY(app().start());
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        const QPointF centre = sceneRect("removeButton").center();
        const int builds = home().buildCount();
        app().click(centre);
        QTRY_VERIFY(!item("removeButton")->isVisible());
        QCOMPARE(home().buildCount(), builds + 1);
        QTRY_COMPARE(app().readPreferences(),
            QStringLiteral(R"({"prefs.city":"Калининград","prefs.row":"339","prefs.col":"241","prefs.adv":true,)"
                           R"("prefs.closeToTray":false,"prefs.newRunNotices":false,"prefs.rainNotices":false})")
                .toUtf8());
        QVERIFY(log.contains(QStringLiteral("_savePreferences(): Калининград, 339, 241")));

        // A restart reads the choice back: no remove button.
        app().stop();
        LogCapture again;
        QVERIFY(app().start());
        QVERIFY(again.contains(QStringLiteral("-> _loadPreferences(): Калининград, 339, 241")));
        QVERIFY(!item("removeButton")->isVisible());
    }
};

// Unlike the GUI-less main of some other tests, this one creates an application that can open
// windows.
QTEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
