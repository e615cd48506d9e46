#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// SIGTERM (a desktop logout, a system shutdown) and SIGINT (Ctrl+C) quit the application as its
// window's close does, so that what it writes on the way out is written. The signal handler only
// writes a byte to a pipe; the quit itself happens on the event loop. A second such signal ends
// the process at once, as it would have without this.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    // One per process, made once the application object exists.
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;
    Q_DISABLE_COPY_MOVE(QuitOnSignals)

private:
    void quit();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
