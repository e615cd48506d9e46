#pragma once

#include <QStringList>
#include <QtMessageHandler>

// Collects the application's diagnostic lines while it lives (and still lets them through).
// Captures may nest: each one sees every line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Every line so far, time stamps of debugPrintEx taken off.
    QStringList lines() const;
    // The lines that begin with `start`.
    QStringList linesStartingWith(const QString &start) const;
    bool contains(const QString &text) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QStringList m_lines;
};
