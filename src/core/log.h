#pragma once

#include <QLoggingCategory>
#include <QString>

class Clock;

Q_DECLARE_LOGGING_CATEGORY(lcMeteogram)

// "[2026-12-15 23:57:06.123] message" (local time; three more digits when the microseconds are
// not zero), one line on the diagnostic log.
void debugPrintEx(const QString &message);
// The same line without a time stamp.
void debugPrint(const QString &message);
// A failure that nobody waits for ends here: logged, and the application goes on.
void reportUnhandledError(const QString &error);

// The time stamp of debugPrintEx for the given microseconds since the epoch.
QString formatLogTimestamp(qint64 micros);
// The clock that debugPrintEx reads; the system clock unless a test sets another.
void setLogClock(const Clock *clock);
