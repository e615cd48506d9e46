/*
 * Wraps Qt's shared session bus connection: every function here goes through connection(), so
 * calls, exported objects and the early opening all use the same one.
 */
#include "desktopbus.h"

#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <QThreadPool>

QDBusConnection DesktopBus::connection()
{
    return QDBusConnection::sessionBus();
}

void DesktopBus::connectAhead()
{
    // The result is dropped on purpose: Qt keeps the connection that the first use opens.
    QThreadPool::globalInstance()->start([] { connection(); });
}

bool DesktopBus::connected()
{
    return connection().isConnected();
}

void DesktopBus::call(const QDBusMessage &message, QObject *context, std::function<void(const QDBusMessage &)> done)
{
    auto *watcher = new QDBusPendingCallWatcher(connection().asyncCall(message, callTimeoutMs), context);
    // `context` is the watcher's parent and the connection's receiver, so its destruction cancels
    // both.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->reply());
    });
}

bool DesktopBus::exportObject(const QString &path, QObject *object)
{
    return connection().registerObject(path, object,
        QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
            | QDBusConnection::ExportAllProperties);
}
