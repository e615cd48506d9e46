#include "charttimeaxis.h"
#include "myhomepagestate.h"
#include "recentchoices.h"
#include "runningapp.h"
#include "scopedtimezone.h"

#include <QAccessible>
#include <QTest>

// Every time the application shows, through the whole application: the run line, how far the
// forecast reaches, the hour under the pointer, the chart's description for a screen reader and
// the recent places' times, all in the zone the desktop's clock uses (as `date` shows it), whatever
// TZ names.
class TestLocalTime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The run of 28 March 2026 06 UTC, the clock at 16:41 UTC the same day; the axis ends at 18:00
    // UTC on the 30th, after the night summer time begins in Europe.
    void everyShownTime_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QString>("loaded"); // the time of day in the run line
        QTest::addColumn<QString>("reach");
        QTest::addColumn<QString>("lastHour"); // under the pointer on the right frame
        QTest::addColumn<QString>("recentTime");

        // The C library knows no such zone and uses UTC; Qt finds no zone at all for them.
        const QString utcReach = QStringLiteral("Прогноз ещё на 49 ч, до пн 30.03, 18:00");
        const QString utcHour = QStringLiteral("пн 30.03, 18:00 (18:00 UTC)");
        const QString utcRecent = QStringLiteral("загружен 28.03 в 16:41");
        QTest::newRow("a misspelt zone") << QByteArray("Europe/Moskva") << QStringLiteral("16:41") << utcReach
                                         << utcHour << utcRecent;
        QTest::newRow("no such zone") << QByteArray("Foo/Bar") << QStringLiteral("16:41") << utcReach << utcHour
                                      << utcRecent;
        QTest::newRow("a trailing space")
            << QByteArray("Europe/Moscow ") << QStringLiteral("16:41") << utcReach << utcHour << utcRecent;
        // POSIX offsets count west of Greenwich: UTC-14 is 14 h ahead, UTC+3 3 h behind.
        QTest::newRow("POSIX, 14 h ahead")
            << QByteArray("UTC-14") << QStringLiteral("06:41")
            << QStringLiteral("Прогноз ещё на 49 ч, до вт 31.03, 08:00")
            << QStringLiteral("вт 31.03, 08:00 (18:00 UTC)") << QStringLiteral("загружен 29.03 в 06:41");
        QTest::newRow("POSIX, 3 h behind")
            << QByteArray("UTC+3") << QStringLiteral("13:41")
            << QStringLiteral("Прогноз ещё на 49 ч, до пн 30.03, 15:00")
            << QStringLiteral("пн 30.03, 15:00 (18:00 UTC)") << QStringLiteral("загружен 28.03 в 13:41");
        // Loaded in winter time, the forecast ending in summer time.
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << QStringLiteral("17:41")
                                << QStringLiteral("Прогноз ещё на 49 ч, до пн 30.03, 20:00")
                                << QStringLiteral("пн 30.03, 20:00 (18:00 UTC)")
                                << QStringLiteral("загружен 28.03 в 17:41");
    }

    void everyShownTime()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QString, loaded);
        QFETCH(QString, reach);
        QFETCH(QString, lastHour);
        QFETCH(QString, recentTime);
        const ScopedTimeZone zone(tz);
        const QString stamp = QStringLiteral("2026032806");
        RunningApp app;
        app.clock().setMillis(QDateTime(QDate(2026, 3, 28), QTime(16, 41), Qt::UTC).toMSecsSinceEpoch());
        app.server().setHandler([service = MeteogramStandIn::handler(), stamp](const StandInRequest &request) {
            if (request.url().path() == QLatin1String(MeteogramStandIn::pagePath))
                return StandInResponse::ok("text/html; charset=utf-8", MeteogramStandIn::page(stamp));
            return service(request);
        });
        QVERIFY(app.launch(app.settings()));
        QVERIFY(app.waitForStatus(ForecastView::Status::Chart));
        QQuickItem *chart = nullptr;
        QTRY_VERIFY((chart = app.findItem(QStringLiteral("chart"))));
        auto *axis = chart->findChild<ChartTimeAxis *>();
        QVERIFY(axis);

        const QString runLine = QStringLiteral("Расчёт 28.03.2026 06 UTC · загружен в ") + loaded;
        QTRY_COMPARE(app.item(QStringLiteral("runLine"))->property("text").toString(), runLine);
        QTRY_COMPARE(axis->reach(), reach);
        axis->setPointerX(477.9);
        QCOMPARE(axis->hourLabel(), lastHour);

        QAccessible::setActive(true);
        const QString description = QAccessible::queryAccessibleInterface(chart)->text(QAccessible::Description);
        QVERIFY2(description.startsWith(runLine + QStringLiteral(". ") + reach + QStringLiteral(". ")),
            qPrintable(description));

        auto *recent = qvariant_cast<RecentChoices *>(app.window()->property("recent"));
        QVERIFY(recent);
        const ForecastState &state = app.shell().state();
        recent->remember(state.place());
        // The chart is kept on disk once its load has ended.
        QTRY_COMPARE((recent->refresh(), recent->times()), QStringList { recentTime });
        QCOMPARE(app.shownStatus(), ForecastView::Status::Chart);
    }
};

QTEST_MAIN(TestLocalTime)
#include "tst_localtime.moc"
