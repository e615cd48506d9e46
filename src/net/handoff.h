#pragma once

#include "httpclient.h"

#include <QObject>

#include <functional>
#include <memory>

// Carries a request's outcome from the network thread back to whoever waits for it in another
// thread, and the news that they have gone the other way. The waiting side's `done` is called in
// the context's thread, on a later turn of its event loop, unless the context has gone by then;
// it is never called, copied or destroyed anywhere else.
class Handoff : public std::enable_shared_from_this<Handoff> {
public:
    // In the context's thread.
    static std::shared_ptr<Handoff> make(QObject *context, Completion<HttpResponse> done);

    // In any thread: hands the outcome over, once; dropped when the context has gone.
    void deliver(Expected<HttpResponse> outcome);

    // In the network thread: what to do when the context goes while the request runs; an empty
    // function once the request has ended.
    void whenContextGoes(std::function<void()> cancel) { m_cancel = std::move(cancel); }

private:
    Handoff(QObject *context, Completion<HttpResponse> done);
    void contextGone();
    void complete(Expected<HttpResponse> outcome);

    // Guarded by the lock of all handoffs: an outcome is posted to the context only while it is
    // there, and its destruction waits until the post is done (and then takes the posted outcome
    // with it).
    QObject *m_context;
    QMetaObject::Connection m_contextGoes;
    // Only in the context's thread.
    Completion<HttpResponse> m_done;
    // Only in the network thread.
    std::function<void()> m_cancel;
};
