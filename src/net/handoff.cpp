#include "handoff.h"

#include "networkthread.h"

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
    QMutexLocker lock(&m_lock);
    if (!m_context)
        return;
    QMetaObject::invokeMethod(
        m_context,
        [self = shared_from_this(), outcome = std::move(outcome)]() mutable { self->complete(std::move(outcome)); },
        Qt::QueuedConnection);
}

void Handoff::contextGone()
{
    {
        QMutexLocker lock(&m_lock);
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
