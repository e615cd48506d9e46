/*
 * Copies the application's log lines into every living LogCapture through one shared Qt message
 * handler. The first capture installs it and keeps the handler it replaced; the last one to go
 * puts that back.
 */
#include "logcapture.h"

#include <QList>
#include <QRegularExpression>

namespace {
QList<LogCapture *> active;
QtMessageHandler original = nullptr;
} // namespace

LogCapture::LogCapture()
{
    if (active.isEmpty())
        original = qInstallMessageHandler(&LogCapture::handle);
    active.append(this);
}

LogCapture::~LogCapture()
{
    active.removeOne(this);
    if (active.isEmpty())
        qInstallMessageHandler(original);
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The ten characters include the dot, so a category named just "meteogram" is not collected.
    if (context.category && qstrncmp(context.category, "meteogram.", 10) == 0) {
        // Takes off a leading stamp with three or six decimals: "[2025-01-02 03:04:05.678] ready"
        // is kept as "ready".
        static const QRegularExpression stamp(
            QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?\\] "));
        const QString line = QString(message).remove(stamp);
        for (LogCapture *capture : std::as_const(active))
            capture->m_lines.append(line);
    }
    // Every message goes on with its stamp, whatever its category.
    if (original)
        original(type, context, message);
}

QStringList LogCapture::lines() const
{
    return m_lines;
}

QStringList LogCapture::linesStartingWith(const QString &start) const
{
    QStringList result;
    for (const QString &line : m_lines) {
        if (line.startsWith(start))
            result.append(line);
    }
    return result;
}

bool LogCapture::contains(const QString &text) const
{
    return std::any_of(m_lines.cbegin(), m_lines.cend(), [&](const QString &line) { return line.contains(text); });
}

void LogCapture::clear()
{
    m_lines.clear();
}
