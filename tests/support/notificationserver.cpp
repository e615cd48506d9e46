/*
 * Logs the notices that arrive over D-Bus and hands out ids, while the test triggers the signals
 * and decides when the server comes and goes. start() has to succeed before clients can find it by
 * name; vanish() undoes that, and the destructor calls it as well. Slots run in this object's
 * thread, so that thread's event loop must turn for a call to be handled.
 */
#include "notificationserver.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

NotificationServer::NotificationServer(const QByteArray &busAddress, QObject *parent)
    : QObject(parent)
    , m_connection(QDBusConnection::connectToBus(QString::fromLatin1(busAddress), QStringLiteral("desktop")))
{
}

NotificationServer::~NotificationServer()
{
    vanish();
}

bool NotificationServer::start()
{
    m_registered
        = m_connection.registerObject(path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        && m_connection.registerService(service);
    return m_registered;
}

void NotificationServer::vanish()
{
    // Makes a second call harmless, such as the destructor's after the test has called vanish()
    // itself.
    if (!m_registered)
        return;
    m_connection.unregisterService(service);
    m_connection.unregisterObject(path);
    m_registered = false;
}

QStringList NotificationServer::summaries() const
{
    QStringList all;
    for (const Notice &notice : m_notices)
        all << notice.summary;
    return all;
}

void NotificationServer::invoke(uint id, const QString &key)
{
    Q_EMIT ActionInvoked(id, key);
}

void NotificationServer::close(uint id)
{
    // 2: dismissed by the user.
    Q_EMIT NotificationClosed(id, 2);
}

bool NotificationServer::roundTrip()
{
    const QDBusMessage ask = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities"));
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(ask));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    // wait() turns the event loop in which GetCapabilities answers; a timeout or an error reply
    // gives false.
    return (watcher.isFinished() || finished.wait()) && !watcher.isError();
}

uint NotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
    const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
{
    m_notices.append({ appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout });
    // Even without a reply the notice is kept and its id used up: after two notices lastId() is 2.
    if (!m_answering)
        setDelayedReply(true);
    return m_nextId++;
}

QStringList NotificationServer::GetCapabilities()
{
    return { QStringLiteral("actions") };
}
