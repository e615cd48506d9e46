#include "handoff.h"

#include "lockedpost.h"
#include "networkthread.h"

namespace {

// One lock for every handoff: an outcome is posted under it (postUnderLock), and a context's end
// takes it. Held for a post or a pointer's change, no more.
QMutex &handoffs()
{
    static QMutex lock;
    return lock;
}

} // namespace

Handoff::Handoff(QObject *context, Completion<HttpResponse> done)
    : m_context(context)
    , m_done(std::move(done))
{
}

std::shared_ptr<Handoff> Handoff::make(QObject *context, Completion<HttpResponse> done)
{
    std::shared_ptr<Handoff> handoff(new Handoff(context, std::move(done)));
    // Direct: called in the context's thread while it is being destroyed, before its posted
    // events are dropped.
    handoff->m_contextGoes = QObject::connect(
        context, &QObject::destroyed, context,
        [weak = std::weak_ptr<Handoff>(handoff)] {
            if (const std::shared_ptr<Handoff> self = weak.lock())
                self->contextGone();
        },
        Qt::DirectConnection);
    return handoff;
}

void Handoff::deliver(Expected<HttpResponse> outcome)
{
    QMutexLocker lock(&handoffs());
    if (!m_context)
        return;
    postUnderLock<&handoffs>(m_context,
        [self = shared_from_this(), outcome = std::move(outcome)]() mutable { self->complete(std::move(outcome)); });
}

void Handoff::contextGone()
{
    {
        QMutexLocker lock(&handoffs());
        m_context = nullptr;
    }
    m_done = {};
    NetworkThread::post([self = shared_from_this()](NetworkRequests &) {
        if (self->m_cancel)
            std::exchange(self->m_cancel, {})();
    });
}

void Handoff::complete(Expected<HttpResponse> outcome)
{
    QObject::disconnect(m_contextGoes);
    if (const Completion<HttpResponse> done = std::exchange(m_done, {}))
        done(std::move(outcome));
}
