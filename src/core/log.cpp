/*
 * Writes the application's diagnostic lines to one Qt logging category, with time stamps taken
 * from a replaceable clock that is not owned here.
 */
#include "log.h"

#include "clock.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcMeteogram, "meteogram")

namespace {
const Clock *logClock = &Clock::system();
}

void setLogClock(const Clock *clock)
{
    logClock = clock ? clock : &Clock::system();
}

QString formatLogTimestamp(qint64 micros)
{
    // Rounds down, also before the epoch, so that the remainder stays within 0 to 999: -1
    // microsecond gives -1 millisecond and 999 extra microseconds.
    const qint64 millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    const int extraMicros = int(micros - millis * 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (extraMicros != 0)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    return text;
}

void debugPrintEx(const QString &message)
{
    debugPrint(QLatin1Char('[') + formatLogTimestamp(logClock->nowMicros()) + QLatin1String("] ") + message);
}

void debugPrint(const QString &message)
{
    qCInfo(lcMeteogram).noquote() << message;
}

void reportUnhandledError(const QString &error)
{
    qCWarning(lcMeteogram).noquote() << "Unhandled error:" << error;
}
