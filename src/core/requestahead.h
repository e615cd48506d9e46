#pragma once

#include "httpclient.h"

#include <QObject>
#include <QThread>
#include <QUrl>

#include <memory>

// One GET asked for before anyone needs its answer, so that the wait for the network overlaps
// whatever runs meanwhile. The request runs in a thread of its own: Qt holds a TLS connection
// until the thread of its reply has seen the handshake end, and the thread that asks may be busy
// for a while (loading the user interface, say). The first take() of the same address receives
// the answer instead of asking again: on a later turn of the event loop when it has come, else
// when it comes. The first take() of any address ends what was asked ahead; an answer nobody took
// is dropped. Made, asked and taken in one thread; a request still on its way when this goes ends
// with it.
class RequestAhead {
public:
    RequestAhead();
    ~RequestAhead();
    RequestAhead(const RequestAhead &) = delete;
    RequestAhead &operator=(const RequestAhead &) = delete;

    // Asks for `url` now.
    void ask(const QUrl &url, qint64 maxBodyBytes);
    // Whether `url` was asked for ahead and not yet taken: then `done` gets its outcome, unless
    // `context` is gone by then.
    bool take(const QUrl &url, QObject *context, Completion<HttpResponse> done);

private:
    struct Pending;
    std::shared_ptr<Pending> m_pending;
    QThread m_thread;
    // In the request's thread: the context of its requests, which end when it goes.
    QObject *m_requests = nullptr;
    // In the thread that made this: where the outcomes come back to.
    QObject m_outcomes;
};
