/*
 * Checks the Russian phrases and the exported tables made from a chart's hourly values. Small
 * generators such as thursday() and withRain() make up one hour at a time, readingOf() gathers
 * them into a ChartReading, and the tests pass that on with the run's start and a chosen «now».
 * Hours are counted from the run in UTC while the expected texts name local times, so a test whose
 * texts hold clock times sets the time zone before it calls the code.
 */
#include "forecasttable.h"
#include "forecastwords.h"
#include "scopedtimezone.h"

#include <QTest>

#include <functional>

namespace {

constexpr qint64 msPerHour = 3'600'000;
// A Thursday; Kaliningrad is two hours ahead of UTC all year.
const QDateTime run(QDate(2027, 1, 14), QTime(0, 0), Qt::UTC);
// With this zone, hour h of the run is h + 2 o'clock local time: hour 10 is 12:00, and hour 22 is
// already Friday's midnight.
const QByteArray zone = "Europe/Kaliningrad";

using Values = std::function<HourReading(int hour)>;

// Both ends are included, so 1 to 30 gives thirty hours; a last hour below the first gives an
// empty reading.
ChartReading readingOf(int firstHour, int lastHour, const Values &values)
{
    ChartReading reading;
    for (int hour = firstHour; hour <= lastHour; ++hour)
        reading.hours.append(values(hour));
    return reading;
}

// Warming by a degree an hour from +1 °C, rain from 12:00 to 15:00 local time, a steady wind with
// one strong gust.
HourReading thursday(int hour)
{
    // A rainy hour lasts until the next one begins: hours 10, 11 and 12 start at 12:00, 13:00 and
    // 14:00 local time, hence the end at 15:00.
    static const QMap<int, double> rain { { 10, 0.5 }, { 11, 1.2 }, { 12, 0.3 } };
    // The values go by position: hour, temperature, precipitation, pressure, mean wind, gusts. As
    // the temperature equals the hour's number, a figure in an expected text tells which hour it
    // was taken from: +15 °C is hour 15, 17:00 local time.
    return { hour, double(hour), rain.value(hour, 0.0), 1010.0, 5.0, hour == 20 ? 14.0 : 8.0 };
}

// Thursday with its rain replaced by 0.8 in the given hours. The others get 0.0, which is a value
// read as dry, not a missing one; an empty list therefore means a day known to be dry.
Values withRain(QList<int> rainyHours)
{
    // The list is captured by value because the returned function outlives this call.
    return [rainyHours](int hour) {
        HourReading values = thursday(hour);
        values.precipitation = rainyHours.contains(hour) ? 0.8 : 0.0;
        return values;
    };
}

} // namespace

// Lets a generator be a column of the test table. The macro has to stand outside any namespace,
// hence its place after the anonymous one.
Q_DECLARE_METATYPE(Values)

class TestForecastWords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hourValues_data()
    {
        QTest::addColumn<HourReading>("hour");
        QTest::addColumn<QString>("words");
        // Temperature and rain keep a decimal, pressure and wind are rounded to whole numbers:
        // 1019.4 becomes 1019. After the mean wind the gusts need no unit of their own.
        QTest::newRow("everything read") << HourReading { 1, 21.3, 0.4, 1019.4, 5.2, 11.0 }
                                         << QStringLiteral("+21,3 °C · 0,4 мм/ч · 1019 гПа · ветер 5 м/с, порывы 11");
        // A rain of 0.0 was read and is told as «0 мм/ч»; the three empty values leave no trace.
        // The minus is U+2212, not the hyphen.
        QTest::newRow("below zero, dry") << HourReading { 1, -3.44, 0.0, {}, {}, {} }
                                         << QStringLiteral("\u22123,4 °C · 0 мм/ч");
        // The sign is chosen after rounding: -0.04 becomes 0,0 and so gets neither plus nor minus.
        QTest::newRow("a nought has no sign") << HourReading { 1, -0.04, {}, {}, {}, {} } << QStringLiteral("0,0 °C");
        QTest::newRow("gusts without the mean wind")
            << HourReading { 1, {}, {}, {}, {}, 11.0 } << QStringLiteral("порывы 11 м/с");
        QTest::newRow("the wind without gusts")
            << HourReading { 1, {}, 2.0, {}, 4.6, {} } << QStringLiteral("2 мм/ч · ветер 5 м/с");
        QTest::newRow("nothing read") << HourReading { 1, {}, {}, {}, {}, {} } << QString();
    }

    void hourValues()
    {
        QFETCH(HourReading, hour);
        QFETCH(QString, words);
        QCOMPARE(ForecastWords::hourValues(hour), words);
    }

    void fromNowOn_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<int>("lastHour");
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("description");

        const qint64 at05 = run.toMSecsSinceEpoch() + 3 * msPerHour; // 05:00 local
        // «Днём» looks at 09:00 to 17:00 local time, hours 7 to 15 of the run, so it finds +15 °C,
        // while the description takes the extremes of all hours from now on: +30 °C at hour 30.
        QTest::newRow("a day ahead") << Values(&thursday) << 30 << at05
                                     << QStringLiteral("Сейчас +3 °C · днём до +15 °C · дождь с 12:00 до 15:00")
                                     << QStringLiteral("Сейчас +3 °C. До +30 °C в пт, 08:00; до +3 °C в чт, 05:00. "
                                                       "Дождь с чт 12:00 до 15:00, до 1,2 мм/ч. "
                                                       "Ветер до 5 м/с, порывы до 14 м/с.");
        QTest::newRow("twenty minutes on: still the same hour")
            << Values(&thursday) << 30 << at05 + 20 * 60'000
            << QStringLiteral("Сейчас +3 °C · днём до +15 °C · дождь с 12:00 до 15:00")
            << QStringLiteral("Сейчас +3 °C. До +30 °C в пт, 08:00; до +3 °C в чт, 05:00. "
                              "Дождь с чт 12:00 до 15:00, до 1,2 мм/ч. Ветер до 5 м/с, порывы до 14 м/с.");
        // For rain that has already begun only the end is told: hour 4 is the last wet one and
        // lasts until 07:00.
        QTest::newRow("raining now") << withRain({ 2, 3, 4 }) << 30 << at05
                                     << QStringLiteral("Сейчас +3 °C · днём до +15 °C · дождь до 07:00")
                                     << QStringLiteral("Сейчас +3 °C. До +30 °C в пт, 08:00; до +3 °C в чт, 05:00. "
                                                       "Дождь до 07:00, до 0,8 мм/ч. "
                                                       "Ветер до 5 м/с, порывы до 14 м/с.");
        // Hours 21 to 23 run from 23:00 on Thursday to 02:00 on Friday. The description names the
        // second weekday because the date changes; the summary names none.
        QTest::newRow("rain past midnight") << withRain({ 21, 22, 23 }) << 30 << at05
                                            << QStringLiteral("Сейчас +3 °C · днём до +15 °C · дождь с 23:00 до 02:00")
                                            << QStringLiteral("Сейчас +3 °C. До +30 °C в пт, 08:00; до +3 °C в чт, "
                                                              "05:00. Дождь с чт 23:00 до пт 02:00, до 0,8 мм/ч. "
                                                              "Ветер до 5 м/с, порывы до 14 м/с.");
        // Hour 30 is the last of the reading, so nobody knows when the rain stops, and no end is
        // given.
        QTest::newRow("rain to the chart's end")
            << withRain({ 29, 30 }) << 30 << at05 << QStringLiteral("Сейчас +3 °C · днём до +15 °C · дождь с 07:00")
            << QStringLiteral("Сейчас +3 °C. До +30 °C в пт, 08:00; до +3 °C в "
                              "чт, 05:00. Дождь с пт 07:00, до 0,8 мм/ч. "
                              "Ветер до 5 м/с, порывы до 14 м/с.");
        QTest::newRow("rain already over")
            << withRain({ 1, 2 }) << 30 << at05 << QStringLiteral("Сейчас +3 °C · днём до +15 °C · без осадков")
            << QStringLiteral("Сейчас +3 °C. До +30 °C в пт, 08:00; до +3 °C в чт, "
                              "05:00. Без осадков. Ветер до 5 м/с, порывы до 14 м/с.");
        // Hour 9 has no rain value, and one gap ahead is enough: neither «дождь» nor «без осадков»
        // may be claimed.
        QTest::newRow("an hour of rain unread: no word on rain")
            << Values([](int hour) {
                   HourReading values = withRain({})(hour);
                   if (hour == 9)
                       values.precipitation.reset();
                   return values;
               })
            << 30 << at05 << QStringLiteral("Сейчас +3 °C · днём до +15 °C")
            << QStringLiteral("Сейчас +3 °C. До +30 °C в пт, 08:00; до +3 °C в чт, 05:00. "
                              "Ветер до 5 м/с, порывы до 14 м/с.");
        // Now is hour 19, 21:00 on Thursday, with that day's daytime past. Friday's ends at 17:00,
        // hour 39, hence +39 °C, though hour 40 is warmer still.
        QTest::newRow("the evening: the next day's daytime")
            << Values(&thursday) << 40 << at05 + 16 * msPerHour
            << QStringLiteral("Сейчас +19 °C · днём до +39 °C · без осадков")
            << QStringLiteral("Сейчас +19 °C. До +40 °C в пт, 18:00; до +19 °C в чт, 21:00. Без осадков. "
                              "Ветер до 5 м/с, порывы до 14 м/с.");
        // It gets colder by a degree an hour, so the warmest daytime hour is the first, 09:00:
        // -4.6 - 7 = -11.6, rounded to 12 below zero. With no rain or wind read, both texts stop
        // after the temperatures.
        QTest::newRow("frost") << Values([](int hour) {
            return HourReading { hour, -4.6 - hour, {}, {}, {}, {} };
        }) << 12 << at05 << QStringLiteral("Сейчас \u22128 °C · днём до \u221212 °C")
                               << QStringLiteral("Сейчас \u22128 °C. До \u22128 °C в чт, 05:00; до \u221217 °C в чт, "
                                                 "14:00.");
        // Without a «now» the extremes cover the whole reading, so the lowest is hour 1, 03:00
        // local time.
        QTest::newRow("the run not yet begun: no «now»")
            << Values(&thursday) << 30 << run.toMSecsSinceEpoch() - 5 * msPerHour
            << QStringLiteral("Днём до +15 °C · дождь с 12:00 до 15:00")
            << QStringLiteral("До +30 °C в пт, 08:00; до +1 °C в чт, 03:00. Дождь с чт 12:00 до 15:00, до 1,2 мм/ч. "
                              "Ветер до 5 м/с, порывы до 14 м/с.");
        // Now would be hour 33, past the last one, 30, and both texts are empty.
        QTest::newRow("the forecast over")
            << Values(&thursday) << 30 << at05 + 30 * msPerHour << QString() << QString();
        QTest::newRow("nothing read") << Values([](int hour) {
            return HourReading { hour, {}, {}, {}, {}, {} };
        }) << 30 << at05 << QString() << QString();
    }

    void fromNowOn()
    {
        QFETCH(Values, values);
        QFETCH(int, lastHour);
        QFETCH(qint64, nowMs);
        QFETCH(QString, summary);
        QFETCH(QString, description);

        const ScopedTimeZone tz(zone);
        const ChartReading reading = readingOf(1, lastHour, values);
        QCOMPARE(ForecastWords::summary(reading, run, nowMs), summary);
        QCOMPARE(ForecastWords::description(reading, run, nowMs), description);
    }

    // The figure on the tray's icon.
    void nowTemperature_data()
    {
        QTest::addColumn<double>("celsius");
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<QString>("figure");
        const qint64 at05 = run.toMSecsSinceEpoch() + 3 * msPerHour;
        QTest::newRow("warm") << 18.4 << at05 << QStringLiteral("+18");
        QTest::newRow("frost") << -2.6 << at05 << QStringLiteral("\u22123");
        // Rounded to a whole degree, -0.3 is 0 and loses its minus.
        QTest::newRow("a nought has no sign") << -0.3 << at05 << QStringLiteral("0");
        QTest::newRow("the run not yet begun") << 18.4 << run.toMSecsSinceEpoch() - 5 * msPerHour << QString();
        QTest::newRow("the forecast over") << 18.4 << at05 + 30 * msPerHour << QString();
    }

    void nowTemperature()
    {
        QFETCH(double, celsius);
        QFETCH(qint64, nowMs);
        QFETCH(QString, figure);
        const ScopedTimeZone tz(zone);
        // The same temperature at all hours: the expected figure depends only on the rounding and
        // on whether now falls within the forecast.
        const ChartReading reading = readingOf(1, 30, [celsius](int hour) {
            return HourReading { hour, celsius, {}, {}, {}, {} };
        });
        QCOMPARE(ForecastWords::nowTemperature(reading, run, nowMs), figure);
    }

    void rainWithin_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<QString>("words");

        const qint64 runMs = run.toMSecsSinceEpoch();
        // Thursday's rain falls at 12:00 (0,5), 13:00 (1,2) and 14:00 (0,3) local time.
        QTest::newRow("two hours ahead") << Values(&thursday) << runMs + 8 * msPerHour
                                         << QStringLiteral("дождь с 12:00, до 1,2 мм/ч");
        // From hour 7 the three hours reach to hour 10 and its 0.5; the 1.2 of hour 11 lies
        // outside. From hour 8, in the row above, it lies inside.
        QTest::newRow("only the hours within count for the most")
            << Values(&thursday) << runMs + 7 * msPerHour << QStringLiteral("дождь с 12:00, до 0,5 мм/ч");
        QTest::newRow("four hours ahead: nothing yet") << Values(&thursday) << runMs + 6 * msPerHour << QString();
        // Now is hour 11, and the rain is told from there, 13:00, not from its true beginning at
        // 12:00.
        QTest::newRow("raining now") << Values(&thursday) << runMs + 11 * msPerHour
                                     << QStringLiteral("дождь с 13:00, до 1,2 мм/ч");
        // 25 minutes past hour 10 still counts as hour 10, so the rain starts at 12:00.
        QTest::newRow("the hour nearest to now counts") << Values(&thursday) << runMs + 10 * msPerHour + 25 * 60'000
                                                        << QStringLiteral("дождь с 12:00, до 1,2 мм/ч");
        QTest::newRow("rain over") << Values(&thursday) << runMs + 13 * msPerHour << QString();
        QTest::newRow("less than a tenth is no rain") << Values([](int hour) {
            HourReading values = thursday(hour);
            values.precipitation = hour == 10 ? 0.09 : 0.0;
            return values;
        }) << runMs + 8 * msPerHour << QString();
        // Here a gap counts like a dry hour: without a known amount there are no words.
        QTest::newRow("unread hours are no rain") << Values([](int hour) {
            HourReading values = thursday(hour);
            values.precipitation.reset();
            return values;
        }) << runMs + 8 * msPerHour << QString();
    }

    void rainWithin()
    {
        QFETCH(Values, values);
        QFETCH(qint64, nowMs);
        QFETCH(QString, words);

        const ScopedTimeZone tz(zone);
        QCOMPARE(ForecastWords::rainWithin(readingOf(1, 30, values), run, nowMs, 3 * msPerHour), words);
    }

    void table()
    {
        const ScopedTimeZone tz(zone);
        ChartReading reading;
        // Out of order, and with what could not be read.
        reading.hours = { { 2, -1.26, {}, 1012.0, 3.0, {} }, { 1, 21.3, 0.4, 1019.44, 5.0, 11.0 } };
        const QString header = QStringLiteral(
            "время\tвремя UTC\tтемпература, °C\tосадки, мм/ч\tдавление, гПа\tветер, м/с\tпорывы, м/с\n");
        // The rows come out sorted by hour, with local time before UTC. Numbers have one decimal
        // and a comma, and the minus is a plain hyphen, unlike in the phrases. A value not read
        // leaves its field empty, so the last row ends in a tab.
        QCOMPARE(ForecastTable::tabSeparated(reading, run),
            header + QStringLiteral("2027-01-14 03:00\t2027-01-14 01:00\t21,3\t0,4\t1019,4\t5,0\t11,0\n")
                + QStringLiteral("2027-01-14 04:00\t2027-01-14 02:00\t-1,3\t\t1012,0\t3,0\t\n"));

        const QByteArray csv = ForecastTable::csv(reading, run);
        // The file opens with the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding of the Cyrillic header.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4); // the last line ends too
        // The fields are parted by semicolons because the comma is taken by the decimals.
        // chopped(1) drops the header's own line feed, which the split has removed from the CSV
        // line.
        QCOMPARE(lines[0], QString(header).replace(u'\t', u';').chopped(1));
        QCOMPARE(lines[2], QStringLiteral("2027-01-14 04:00;2027-01-14 02:00;-1,3;;1012,0;3,0;"));
        QCOMPARE(lines[3], QString());
    }

    void nothingReadIsNoTable()
    {
        ChartReading reading;
        // An hour without a single value counts as nothing: not even the header is written.
        reading.hours = { { 1, {}, {}, {}, {}, {} } };
        QVERIFY(ForecastTable::tabSeparated(reading, run).isEmpty());
        QVERIFY(ForecastTable::csv(reading, run).isEmpty());
        QVERIFY(ForecastTable::tabSeparated(ChartReading(), run).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestForecastWords)
#include "tst_forecastwords.moc"
