#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QObject>

#include <utility>

// Queues `call` to run in `receiver`'s thread, from a caller that holds the lock that `lock()`
// returns; on arrival the call takes that lock once before it touches anything it carries (the
// lock is found through a function, not carried, so that nothing is read before it is taken).
// Qt's event queue already orders the post before the call, but with a lock of its own inside
// uninstrumented Qt, out of sight of ThreadSanitizer: taking ours on both sides shows the tool
// that order. The caller's lock also keeps `receiver` from going while the call is queued, when
// its destruction takes that lock.
template <QMutex &(*lock)(), typename Call> void postUnderLock(QObject *receiver, Call call)
{
    QMetaObject::invokeMethod(
        receiver,
        [call = std::move(call)]() mutable {
            {
                QMutexLocker arrived(&lock());
            }
            call();
        },
        Qt::QueuedConnection);
}
