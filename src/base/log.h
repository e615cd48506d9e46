#pragma once

#include <QByteArrayView>
#include <QLoggingCategory>
#include <QString>

class Clock;

// A category of the diagnostic log, given as its function: lcNetwork, lcPicture, ...
using LogCategory = QMessageLogger::CategoryFunction;

// One category per subsystem, so that QT_LOGGING_RULES can quiet or widen each of them.
Q_DECLARE_LOGGING_CATEGORY(lcNetwork) // meteogram.network: requests to the service
Q_DECLARE_LOGGING_CATEGORY(lcPicture) // meteogram.picture: the downloaded picture and the chart
Q_DECLARE_LOGGING_CATEGORY(lcSettings) // meteogram.settings: stored settings, place, window
Q_DECLARE_LOGGING_CATEGORY(lcScreen) // meteogram.screen: the home screen, gestures, dialogs
Q_DECLARE_LOGGING_CATEGORY(lcUpdate) // meteogram.update: the update-info document
Q_DECLARE_LOGGING_CATEGORY(lcDesktop) // meteogram.desktop: the tray, notices and theme over D-Bus

// "[2026-12-15 23:57:06.123] message" (local time; three more digits when the microseconds are
// not zero), one line on the diagnostic log at info level.
void debugPrintEx(LogCategory category, const QString &message);
// The same line at warning level: for the lines that begin with "-> WARNING: " or "<!> ".
void warningPrintEx(LogCategory category, const QString &message);
// A line without a time stamp, at info level.
void debugPrint(LogCategory category, const QString &message);
// A failure that nobody waits for ends here: logged at warning level, and the application goes on.
void reportUnhandledError(LogCategory category, const QString &error);

// An outside value (an address, a template, a server's error text) as a log line may carry it:
// control characters are escaped, so that no value can start a line of its own, and a value
// longer than 200 characters is cut there, with «…» and its whole length: "… (102400 characters)".
QString loggable(const QString &value);
// The same of bytes from outside (a header's value): read as UTF-8, each byte that is not part
// of well-formed UTF-8 shown as \xNN; the length given is in bytes.
QString loggable(QByteArrayView value);

// The time stamp of debugPrintEx for the given microseconds since the epoch.
QString formatLogTimestamp(qint64 micros);
// The clock that debugPrintEx reads; the system clock unless a test sets another.
void setLogClock(const Clock *clock);
// The diagnostic log's line format on standard error: the message alone, as the log helpers
// made it. Called once at start-up.
void installLogFormat();
