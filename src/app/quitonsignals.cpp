#include "quitonsignals.h"

#include "log.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int quitSignals[] = { SIGTERM, SIGINT };
// The pipe from the signal handler to the event loop: its read end, then its write end.
int wakeUp[2] = { -1, -1 };

void onSignal(int signal)
{
    // Only what is safe in a signal handler: one write, which never blocks, errno kept.
    const int savedErrno = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject *parent)
    : QObject(parent)
{
    if (pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) {
        warningPrintEx(lcScreen,
            QStringLiteral("-> WARNING: SIGTERM and SIGINT end the application without saving: %1")
                .arg(qt_error_string(errno)));
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(wakeUp[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &QuitOnSignals::quit);
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Once caught, the signal's own action is back: a second one ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : quitSignals)
        sigaction(signal, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals()
{
    if (!m_notifier)
        return;
    for (const int signal : quitSignals)
        std::signal(signal, SIG_DFL);
    m_notifier.reset();
    close(wakeUp[0]);
    close(wakeUp[1]);
    wakeUp[0] = wakeUp[1] = -1;
}

void QuitOnSignals::quit()
{
    char signal = 0;
    if (read(wakeUp[0], &signal, 1) != 1)
        return;
    debugPrintEx(
        lcScreen, QStringLiteral("-> SIG%1: the application quits").arg(QString::fromLatin1(sigabbrev_np(signal))));
    QCoreApplication::quit();
}
