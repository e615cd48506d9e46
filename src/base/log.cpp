/*
 * Turns messages into log lines through QMessageLogger, each under the category its caller names.
 * The stamped helpers read the time through one shared clock pointer and put it in brackets before
 * the text; the others write no time. None of them escapes the message, so a caller passes outside
 * values through loggable first.
 */
#include "log.h"

#include "clock.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcNetwork, "meteogram.network")
Q_LOGGING_CATEGORY(lcPicture, "meteogram.picture")
Q_LOGGING_CATEGORY(lcSettings, "meteogram.settings")
Q_LOGGING_CATEGORY(lcScreen, "meteogram.screen")
Q_LOGGING_CATEGORY(lcUpdate, "meteogram.update")

namespace {

const Clock *logClock = &Clock::system();

QString stamped(const QString &message)
{
    return QLatin1Char('[') + formatLogTimestamp(logClock->nowMicros()) + QLatin1String("] ") + message;
}

} // namespace

void setLogClock(const Clock *clock)
{
    // The clock is not owned and has to outlive its use here; null brings back the system clock,
    // so the pointer can always be read.
    logClock = clock ? clock : &Clock::system();
}

void installLogFormat()
{
    qSetMessagePattern(QStringLiteral("%{message}"));
}

QString formatLogTimestamp(qint64 micros)
{
    // Rounds down before the epoch too, which keeps the remainder within 0 to 999: -1 gives millis
    // -1 and extraMicros 999.
    const qint64 millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    const int extraMicros = int(micros - millis * 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Padded to three digits so that they extend the milliseconds: .123 with 45 left over reads
    // .123045.
    if (extraMicros != 0)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    return text;
}

QString loggable(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        // Besides the ASCII and C1 controls, the Unicode line and paragraph separators count,
        // since they too can break a line.
        const bool control
            = code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0) || code == 0x2028 || code == 0x2029;
        if (!control)
            text += c;
        else if (code == u'\n')
            text += QLatin1String("\\n");
        else if (code == u'\r')
            text += QLatin1String("\\r");
        else if (code == u'\t')
            text += QLatin1String("\\t");
        else
            text += QStringLiteral("\\u%1").arg(int(code), 4, 16, QLatin1Char('0'));
    }
    return text;
}

void debugPrintEx(LogCategory category, const QString &message)
{
    debugPrint(category, stamped(message));
}

void warningPrintEx(LogCategory category, const QString &message)
{
    QMessageLogger().warning(category).noquote() << stamped(message);
}

void debugPrint(LogCategory category, const QString &message)
{
    QMessageLogger().info(category).noquote() << message;
}

void reportUnhandledError(LogCategory category, const QString &error)
{
    QMessageLogger().warning(category).noquote() << "Unhandled error:" << error;
}
