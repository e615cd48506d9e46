#include "forecast.h"

#include "asciidigits.h"

std::optional<QDateTime> Forecast::runTimeOf(const QString &runStamp)
{
    // Field by field, so that nothing but ten ASCII digits of a real date and hour is a run.
    constexpr qsizetype stampDigits = 10;
    if (runStamp.size() != stampDigits || !isAsciiDigits(runStamp))
        return std::nullopt;
    const QStringView stamp(runStamp);
    const QDate date(stamp.first(4).toInt(), stamp.sliced(4, 2).toInt(), stamp.sliced(6, 2).toInt());
    const int hour = stamp.sliced(8).toInt();
    if (!date.isValid() || hour > 23)
        return std::nullopt;
    return QDateTime(date, QTime(hour, 0), Qt::UTC);
}

bool Forecast::isRunning(const QString &runStamp, qint64 nowMs)
{
    // The service's forecast covers 48 hours from the start of its run.
    constexpr qint64 forecastSpanMs = 48 * 60 * 60 * 1000;
    const std::optional<QDateTime> run = runTimeOf(runStamp);
    return run && run->toMSecsSinceEpoch() + forecastSpanMs > nowMs;
}
