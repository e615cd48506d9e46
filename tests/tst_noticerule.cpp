/*
 * Checks when NoticeRule puts out a notice of a new run or of coming rain, and its exact wording.
 * Each test takes its rows from the _data slot of the same name, and a null text in a row stands
 * for no notice. The rain tests build a chart and a reading with the helpers, fix the time zone,
 * and then call one rule object twice, because the second answer depends on what the first call
 * left behind.
 */
#include "noticerule.h"
#include "scopedtimezone.h"

#include <QTest>

namespace {

constexpr qint64 msPerHour = 3'600'000;
const QDateTime run(QDate(2027, 1, 2), QTime(6, 0), Qt::UTC);
// 08:00 UTC, three hours before the first rain at 11:00. It is computed from run at start-up, so
// run must stay defined above it.
const qint64 nowMs = run.toMSecsSinceEpoch() + 2 * msPerHour;
const City kaliningrad { QStringLiteral("Калининград"), { 339, 241 } };
const DesktopChoices::Values allOn { .closeToTray = false, .newRunNotices = true, .rainNotices = true };

// Rain of `mm` an hour at 11:00 and 12:00 UTC, dry otherwise.
ChartReading rainAt11And12(double mm = 1.6)
{
    ChartReading reading;
    // Hours count from the run: 06:00 UTC plus 5 is 11:00, plus 6 is 12:00.
    for (int hour = 1; hour <= 12; ++hour)
        reading.hours.append({ hour, 5.0, hour == 5 || hour == 6 ? mm : 0.0, 1010.0, 3.0, 6.0 });
    return reading;
}

Forecast chartOf(const City &place, const QString &runStamp, bool kept = false)
{
    Forecast forecast;
    forecast.place = place;
    forecast.runStamp = runStamp;
    forecast.kept = kept;
    return forecast;
}

} // namespace

// QTest::addColumn and QFETCH need these types known to the meta-type system.
Q_DECLARE_METATYPE(City)
Q_DECLARE_METATYPE(Forecast)
Q_DECLARE_METATYPE(DesktopChoices::Values)
Q_DECLARE_METATYPE(ChartReading)

class TestNoticeRule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newRun_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<City>("place");
        QTest::addColumn<QString>("runStamp");
        QTest::addColumn<QString>("text");
        QTest::newRow("a town") << true << kaliningrad << QStringLiteral("2027010206")
                                << QStringLiteral("Новый прогноз для г. Калининград: расчёт 02.01 06 UTC");
        // The same grid point as kaliningrad, so the words "для точки" in place of "для г." can't
        // come from the point.
        QTest::newRow("a point by its coordinates")
            << true << City { QStringLiteral("54,71° с. ш. 20,45° в. д."), { 339, 241 } }
            << QStringLiteral("2026123118")
            << QStringLiteral("Новый прогноз для точки 54,71° с. ш. 20,45° в. д.: расчёт 31.12 18 UTC");
        QTest::newRow("the choice off") << false << kaliningrad << QStringLiteral("2027010206") << QString();
        // Eight digits give a date without an hour, so no notice is expected.
        QTest::newRow("a stamp that names no run") << true << kaliningrad << QStringLiteral("20270102") << QString();
    }

    void newRun()
    {
        QFETCH(bool, on);
        QFETCH(City, place);
        QFETCH(QString, runStamp);
        QFETCH(QString, text);
        const std::optional<QString> notice
            = NoticeRule::newRun({ .closeToTray = true, .newRunNotices = on, .rainNotices = true }, place, runStamp);
        QCOMPARE(notice.value_or(QString()), text);
    }

    void rain_data()
    {
        QTest::addColumn<DesktopChoices::Values>("firstChoices");
        QTest::addColumn<Forecast>("second");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("secondText");

        // 11:00 UTC is 13:00 in Kaliningrad, two hours ahead in January; the peak of 1.6 is
        // written with a decimal comma.
        const QString told = QStringLiteral("Калининград: дождь с 13:00, до 1,6 мм/ч");
        QTest::newRow("the same run and place: told once")
            << allOn << chartOf(kaliningrad, QStringLiteral("2027010206")) << told << QString();
        QTest::newRow("a newer run: told again")
            << allOn << chartOf(kaliningrad, QStringLiteral("2027010212")) << told << told;
        QTest::newRow("another place: told there")
            << allOn << chartOf(City { QStringLiteral("Гусев"), { 339, 267 } }, QStringLiteral("2027010206")) << told
            << QStringLiteral("Гусев: дождь с 13:00, до 1,6 мм/ч");
        // The stamp is a newer run's, which the row above expects to be told, so the silence here
        // must come from the kept flag.
        QTest::newRow("a kept chart is old news")
            << allOn << chartOf(kaliningrad, QStringLiteral("2027010212"), true) << told << QString();
        // The second call has the same chart with notices on; it is told only if the silent first
        // call didn't mark the run as told.
        QTest::newRow("the choice off: nothing told, nothing remembered")
            << DesktopChoices::Values { .closeToTray = true, .newRunNotices = true, .rainNotices = false }
            << chartOf(kaliningrad, QStringLiteral("2027010206")) << QString() << told;
    }

    // Two charts read one after the other, the first of Калининград's run 2027010206.
    void rain()
    {
        QFETCH(DesktopChoices::Values, firstChoices);
        QFETCH(Forecast, second);
        QFETCH(QString, firstText);
        QFETCH(QString, secondText);

        // The text gives local hours, so the zone must hold through both calls.
        const ScopedTimeZone tz("Europe/Kaliningrad");
        NoticeRule rule;
        QCOMPARE(
            rule.rain(firstChoices, chartOf(kaliningrad, QStringLiteral("2027010206")), rainAt11And12(), run, nowMs)
                .value_or(QString()),
            firstText);
        QCOMPARE(rule.rain(allOn, second, rainAt11And12(), run, nowMs).value_or(QString()), secondText);
    }

    void noRainAheadIsNoNotice_data()
    {
        QTest::addColumn<ChartReading>("reading");
        QTest::addColumn<qint64>("at");
        // At 07:00 UTC the rain is four hours off and not yet told; at 08:00, three hours off, it
        // is.
        QTest::newRow("rain four hours ahead") << rainAt11And12() << nowMs - msPerHour;
        QTest::newRow("a drizzle under the words' threshold") << rainAt11And12(0.05) << nowMs;
        QTest::newRow("nothing read") << ChartReading() << nowMs;
    }

    // And a chart without rain ahead leaves its run free to tell rain later.
    void noRainAheadIsNoNotice()
    {
        QFETCH(ChartReading, reading);
        QFETCH(qint64, at);
        const ScopedTimeZone tz("Europe/Kaliningrad");
        NoticeRule rule;
        const Forecast chart = chartOf(kaliningrad, QStringLiteral("2027010206"));
        QCOMPARE(rule.rain(allOn, chart, reading, run, at), std::nullopt);
        // Same rule, same chart: this fails if the silent call above used up the run's notice.
        QVERIFY(rule.rain(allOn, chart, rainAt11And12(), run, nowMs));
    }
};

QTEST_GUILESS_MAIN(TestNoticeRule)
#include "tst_noticerule.moc"
