#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>

class QObject;

// The desktop's session bus, as every part that speaks to the desktop uses it: each call is
// asynchronous and has a time limit, so a service that never answers holds neither the window
// nor a part that waits for it.
namespace DesktopBus {

// How long a call may take before it counts as failed.
constexpr int callTimeoutMs = 2000;

QDBusConnection connection();
// Opens the connection to the session bus on a worker thread, so that the first use of it on the
// calling thread finds it open (or found missing) instead of waiting for it there.
void connectAhead();
// Whether there is a session bus at all.
bool connected();
// Sends `message` and hands its reply, or the error (a timeout too), to `done` on the calling
// thread; nothing comes when `context` has gone first.
void call(const QDBusMessage &message, QObject *context, std::function<void(const QDBusMessage &reply)> done);
// Exports the Q_SCRIPTABLE slots and signals and the properties of `object` at `path`; false when
// the path is taken or there is no bus. Qt D-Bus withdraws the object when it is destroyed.
bool exportObject(const QString &path, QObject *object);

} // namespace DesktopBus
