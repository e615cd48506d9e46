#include "displayguard.h"

#include "log.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <unistd.h>

namespace {

struct HeldMessage {
    QtMsgType type;
    // The category names of Qt's messages are static strings.
    const char *category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> held;

void hold(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        held.append({ type, context.category, message });
        return;
    }
    qInstallMessageHandler(previousHandler);
    // Qt's first complaint names the cause ("could not connect to display :0"); its fatal message
    // only says that no platform plugin could start.
    const QString cause = held.isEmpty() ? message : held.first().text;
    warningPrintEx(lcScreen, QStringLiteral("<!> No display to show the window on: %1").arg(loggable(cause.trimmed())));
    std::fflush(stderr);
    // Qt would abort after this handler; nothing of the process's is worth finishing.
    _exit(DisplayGuard::exitStatus);
}

} // namespace

DisplayGuard::DisplayGuard()
{
    previousHandler = qInstallMessageHandler(hold);
}

DisplayGuard::~DisplayGuard()
{
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : std::exchange(held, {}))
        previousHandler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category), message.text);
}
