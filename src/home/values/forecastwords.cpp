#include "forecastwords.h"

#include "charttimetexts.h"
#include "localtime.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 msPerHour = 3'600'000;
// Less than this is no rain: the picture's bars start at a tenth of a millimetre.
constexpr double rainAtLeast = 0.1;
// The local hours that «днём» speaks of.
constexpr int dayStarts = 9;
constexpr int dayEnds = 18;

struct Hour {
    QDateTime local;
    HourReading values;
};

// A decimal comma and a true minus sign, as Russian text writes numbers.
QString number(double value, int decimals)
{
    QString text = QString::number(std::abs(value), 'f', decimals).replace(u'.', u',');
    return std::round(value * std::pow(10, decimals)) < 0 ? u'\u2212' + text : text;
}

// «+18», «0», «−5»: a temperature says its sign.
QString temperature(double celsius, int decimals)
{
    const QString text = number(celsius, decimals);
    return std::round(celsius * std::pow(10, decimals)) > 0 ? u'+' + text : text;
}

// «2», «0,4»: no more than the one decimal that the picture's scales carry.
QString amount(double value)
{
    return std::round(value * 10) == std::round(value) * 10 ? number(value, 0) : number(value, 1);
}

// «0,4 мм/ч»
QString rate(double millimetresPerHour)
{
    return amount(millimetresPerHour) + QStringLiteral(" мм/ч");
}

QString timeOf(const QDateTime &local)
{
    return local.toString(QStringLiteral("HH:mm"));
}

// «чт, 15:00»
QString dayAndTime(const QDateTime &local)
{
    return ChartTimeTexts::weekday(local.date()) + QStringLiteral(", ") + timeOf(local);
}

// The hours of the forecast from the one nearest to now on, in local time.
QList<Hour> hoursAhead(const ChartReading &reading, const QDateTime &run, qint64 nowMs)
{
    QList<Hour> ahead;
    const qint64 runMs = run.toMSecsSinceEpoch();
    for (const HourReading &hour : reading.hours) {
        const qint64 atMs = runMs + hour.hoursAfterRun * msPerHour;
        if (atMs >= nowMs - msPerHour / 2)
            ahead.append({ LocalTime::at(atMs), hour });
    }
    std::sort(ahead.begin(), ahead.end(),
        [](const Hour &a, const Hour &b) { return a.values.hoursAfterRun < b.values.hoursAfterRun; });
    return ahead;
}

// The temperature of the hour nearest to now, when the chart has that hour.
std::optional<double> temperatureNow(const QList<Hour> &ahead, qint64 nowMs)
{
    if (ahead.isEmpty() || std::abs(ahead.first().local.toMSecsSinceEpoch() - nowMs) > msPerHour / 2)
        return std::nullopt;
    return ahead.first().values.temperature;
}

// The hour ahead whose value is the highest (or, with `lowest`, the lowest); the first of equals.
template <typename Value> const Hour *extreme(const QList<Hour> &ahead, Value value, bool lowest = false)
{
    const Hour *found = nullptr;
    for (const Hour &hour : ahead) {
        const std::optional<double> v = value(hour.values);
        if (v && (!found || (lowest ? *v < *value(found->values) : *v > *value(found->values))))
            found = &hour;
    }
    return found;
}

std::optional<double> temperatureOf(const HourReading &hour)
{
    return hour.temperature;
}

// The highest temperature of the first daytime ahead.
std::optional<double> warmestOfTheDay(const QList<Hour> &ahead)
{
    QList<Hour> day;
    for (const Hour &hour : ahead) {
        const int h = hour.local.time().hour();
        if (h >= dayStarts && h < dayEnds)
            day.append(hour);
        else if (!day.isEmpty())
            break;
    }
    const Hour *warmest = extreme(day, &temperatureOf);
    return warmest ? warmest->values.temperature : std::nullopt;
}

// The first spell of rain ahead: its hours in a row, each read as rain.
struct Rain {
    QDateTime start;
    QDateTime end; // the end of its last hour; null when it lasts to the end of the chart
    bool now = false;
    double most = 0;
};

bool rains(const Hour &hour)
{
    return hour.values.precipitation && *hour.values.precipitation >= rainAtLeast;
}

std::optional<Rain> firstRain(const QList<Hour> &ahead, qint64 nowMs)
{
    const auto first = std::find_if(ahead.begin(), ahead.end(), rains);
    if (first == ahead.end())
        return std::nullopt;
    const auto after = std::find_if_not(first, ahead.end(), rains);
    Rain rain;
    rain.start = first->local;
    rain.now = std::abs(first->local.toMSecsSinceEpoch() - nowMs) <= msPerHour / 2;
    if (after != ahead.end())
        rain.end = LocalTime::at(std::prev(after)->local.toMSecsSinceEpoch() + msPerHour);
    for (auto hour = first; hour != after; ++hour)
        rain.most = std::max(rain.most, *hour->values.precipitation);
    return rain;
}

// Whether every hour ahead was read, and none as rain.
bool dryAhead(const QList<Hour> &ahead)
{
    return !ahead.isEmpty() && std::all_of(ahead.begin(), ahead.end(), [](const Hour &hour) {
        return hour.values.precipitation && *hour.values.precipitation < rainAtLeast;
    });
}

// «дождь с 03:00 до 06:00», «дождь до 06:00», «дождь с 03:00»; `withDays` names the day it
// starts on, and the day it ends on when that is another.
QString rainSpell(const Rain &rain, bool withDays)
{
    const auto onDay = [withDays](const QDateTime &local) {
        return withDays ? ChartTimeTexts::weekday(local.date()) + u' ' + timeOf(local) : timeOf(local);
    };
    QString text = QStringLiteral("дождь");
    if (!rain.now)
        text += QStringLiteral(" с ") + onDay(rain.start);
    if (rain.end.isValid())
        text += QStringLiteral(" до ") + (rain.end.date() != rain.start.date() ? onDay(rain.end) : timeOf(rain.end));
    return text;
}

QString wind(const QList<Hour> &ahead)
{
    const Hour *windiest = extreme(ahead, [](const HourReading &hour) { return hour.wind; });
    const Hour *gustiest = extreme(ahead, [](const HourReading &hour) { return hour.gusts; });
    QStringList parts;
    if (windiest)
        parts << QStringLiteral("ветер до %1 м/с").arg(number(*windiest->values.wind, 0));
    if (gustiest)
        parts << QStringLiteral("порывы до %1 м/с").arg(number(*gustiest->values.gusts, 0));
    return parts.join(QStringLiteral(", "));
}

// «Сейчас +18 °C», when the chart has the hour nearest to now and its temperature was read.
std::optional<QString> nowWords(const QList<Hour> &ahead, qint64 nowMs)
{
    const std::optional<double> now = temperatureNow(ahead, nowMs);
    return now ? std::optional(QStringLiteral("Сейчас %1 °C").arg(temperature(*now, 0))) : std::nullopt;
}

// The first spell of rain ahead (`full`: with its days and its most), «без осадков» when every
// hour ahead was read dry, nothing when an hour ahead was not read.
std::optional<QString> rainWords(const QList<Hour> &ahead, qint64 nowMs, bool full)
{
    if (const std::optional<Rain> rain = firstRain(ahead, nowMs))
        return full ? rainSpell(*rain, true) + QStringLiteral(", до ") + rate(rain->most) : rainSpell(*rain, false);
    if (dryAhead(ahead))
        return QStringLiteral("без осадков");
    return std::nullopt;
}

QString sentence(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text + u'.';
}

} // namespace

QString ForecastWords::hourValues(const HourReading &hour)
{
    QStringList parts;
    if (hour.temperature)
        parts << temperature(*hour.temperature, 1) + QStringLiteral(" °C");
    if (hour.precipitation)
        parts << rate(*hour.precipitation);
    if (hour.pressure)
        parts << number(*hour.pressure, 0) + QStringLiteral(" гПа");
    if (hour.wind && hour.gusts)
        parts << QStringLiteral("ветер %1 м/с, порывы %2").arg(number(*hour.wind, 0), number(*hour.gusts, 0));
    else if (hour.wind)
        parts << QStringLiteral("ветер %1 м/с").arg(number(*hour.wind, 0));
    else if (hour.gusts)
        parts << QStringLiteral("порывы %1 м/с").arg(number(*hour.gusts, 0));
    return parts.join(QStringLiteral(" · "));
}

QString ForecastWords::summary(const ChartReading &reading, const QDateTime &run, qint64 nowMs)
{
    const QList<Hour> ahead = hoursAhead(reading, run, nowMs);
    QStringList parts;
    if (const std::optional<QString> now = nowWords(ahead, nowMs))
        parts << *now;
    if (const std::optional<double> warmest = warmestOfTheDay(ahead))
        parts << QStringLiteral("днём до %1 °C").arg(temperature(*warmest, 0));
    if (const std::optional<QString> rain = rainWords(ahead, nowMs, false))
        parts << *rain;
    if (!parts.isEmpty())
        parts[0][0] = parts[0][0].toUpper();
    return parts.join(QStringLiteral(" · "));
}

QString ForecastWords::description(const ChartReading &reading, const QDateTime &run, qint64 nowMs)
{
    const QList<Hour> ahead = hoursAhead(reading, run, nowMs);
    QStringList sentences;
    if (const std::optional<QString> now = nowWords(ahead, nowMs))
        sentences << sentence(*now);
    QStringList extremes;
    if (const Hour *warmest = extreme(ahead, &temperatureOf))
        extremes << QStringLiteral("до %1 °C в %2")
                        .arg(temperature(*warmest->values.temperature, 0), dayAndTime(warmest->local));
    if (const Hour *coldest = extreme(ahead, &temperatureOf, true))
        extremes << QStringLiteral("до %1 °C в %2")
                        .arg(temperature(*coldest->values.temperature, 0), dayAndTime(coldest->local));
    if (!extremes.isEmpty())
        sentences << sentence(extremes.join(QStringLiteral("; ")));
    if (const std::optional<QString> rain = rainWords(ahead, nowMs, true))
        sentences << sentence(*rain);
    if (const QString w = wind(ahead); !w.isEmpty())
        sentences << sentence(w);
    return sentences.join(u' ');
}

QString ForecastWords::nowTemperature(const ChartReading &reading, const QDateTime &run, qint64 nowMs)
{
    const std::optional<double> now = temperatureNow(hoursAhead(reading, run, nowMs), nowMs);
    return now ? temperature(*now, 0) : QString();
}

QString ForecastWords::rainWithin(const ChartReading &reading, const QDateTime &run, qint64 nowMs, qint64 withinMs)
{
    QList<Hour> soon = hoursAhead(reading, run, nowMs);
    soon.erase(std::find_if(soon.begin(), soon.end(),
                   [last = nowMs + withinMs](const Hour &hour) { return hour.local.toMSecsSinceEpoch() > last; }),
        soon.end());
    const auto first = std::find_if(soon.begin(), soon.end(), rains);
    if (first == soon.end())
        return {};
    double most = 0;
    for (auto hour = first; hour != soon.end(); ++hour)
        if (rains(*hour))
            most = std::max(most, *hour->values.precipitation);
    return QStringLiteral("дождь с %1, до %2").arg(timeOf(first->local), rate(most));
}
