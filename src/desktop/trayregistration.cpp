/*
 * Keeps the availability in step with the watcher service: a new owner of its name leads to a
 * registration, whose reply sets the state, and the loss of the owner clears it at once. Both
 * paths go through setAvailable, which signals real changes only.
 */
#include "trayregistration.h"

#include "desktopbus.h"
#include "log.h"

#include <QDBusMessage>

TrayRegistration::TrayRegistration(QObject *parent)
    : QObject(parent)
    , m_watcher(QLatin1String(watcherService), DesktopBus::connection(), QDBusServiceWatcher::WatchForOwnerChange)
{
    if (!DesktopBus::connected())
        return;
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &newOwner) {
            if (newOwner.isEmpty())
                setAvailable(false);
            else
                registerItem();
        });
    // Covers a watcher that is running already, for which no owner change would come. The
    // connection above is made first.
    registerItem();
}

void TrayRegistration::registerItem()
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(QLatin1String(watcherService), QStringLiteral("/StatusNotifierWatcher"),
            QLatin1String(watcherService), QStringLiteral("RegisterStatusNotifierItem"));
    // The item is given by the connection's unique name, so no well-known name has to be claimed.
    message << DesktopBus::connection().baseService();
    DesktopBus::call(message, this, [this](const QDBusMessage &reply) {
        const bool registered = reply.type() == QDBusMessage::ReplyMessage;
        // An unknown service just means a desktop without a tray, which is no cause for a warning.
        if (!registered && reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
            warningPrintEx(lcDesktop, QStringLiteral("-> The tray did not take the icon: ") + reply.errorMessage());
        setAvailable(registered);
    });
}

void TrayRegistration::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    debugPrintEx(lcDesktop, available ? QStringLiteral("-> The tray shows the icon") : QStringLiteral("-> No tray"));
    Q_EMIT availableChanged();
}
