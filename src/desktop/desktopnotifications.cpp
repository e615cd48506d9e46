/*
 * Sends each notice as an asynchronous Notify call and remembers the id that the server's reply
 * gives it. The server's signals are then matched against these ids: an action on one of them
 * emits activated, a closing forgets it. Failures, whether of the bus or of a call, all end in
 * failed().
 */
#include "desktopnotifications.h"

#include "desktopbus.h"
#include "log.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// The action that a click on the notice itself invokes.
const QString defaultAction = QStringLiteral("default");
// Let the server keep the notice as long as it keeps others.
constexpr int serverTimeout = -1;

} // namespace

DesktopNotifications::DesktopNotifications(QObject *parent)
    : QObject(parent)
{
}

void DesktopNotifications::listen()
{
    if (m_listening)
        return;
    // Not at start: the bus is opened with the first notice, when a user has turned notices on.
    QDBusConnection bus = DesktopBus::connection();
    // These are string-based connections: the slot names and parameter types must match the
    // declared slots exactly, and a mismatch shows up at run time, not when compiling.
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(
        service, path, interface, QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
    m_listening = true;
}

void DesktopNotifications::notify(const QString &text)
{
    if (!DesktopBus::connected())
        return failed(QStringLiteral("there is no session bus"));
    // Comes before the call is sent, so that the signals are already followed when the notice
    // appears.
    listen();
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    const QString desktopEntry = QGuiApplication::desktopFileName();
    // The order and types are those of Notify: application name, id of a notice to replace (0 for
    // a new one), icon, summary, body, actions as key and label pairs, hints, timeout. Hence
    // uint(0), as a plain 0 would go out as a signed integer.
    message << QGuiApplication::applicationDisplayName() << uint(0) << desktopEntry << text << QString()
            << QStringList { defaultAction, QStringLiteral("Открыть") }
            << QVariantMap { { QStringLiteral("desktop-entry"), desktopEntry } } << serverTimeout;
    DesktopBus::call(message, this, [this](const QDBusMessage &reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return failed(reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
        m_shown.insert(reply.arguments().constFirst().toUInt());
    });
}

// The server's signals reach every listener, also for other programs' notices, so the id decides.
// The key is not needed, since a notice offers a single action.
void DesktopNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    Q_UNUSED(actionKey)
    if (m_shown.contains(id))
        Q_EMIT activated();
}

void DesktopNotifications::onNotificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason)
    m_shown.remove(id);
}

// The flag is never reset, so a later success does not bring the logging back.
void DesktopNotifications::failed(const QString &why)
{
    if (m_failureLogged)
        return;
    m_failureLogged = true;
    debugPrintEx(lcDesktop, QStringLiteral("-> Notices are not shown: ") + loggable(why));
}
