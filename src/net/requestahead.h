#pragma once

#include "httpclient.h"

#include <QObject>
#include <QUrl>

#include <memory>

// One GET asked for before anyone needs its answer, so that the wait for the network overlaps
// whatever runs meanwhile: it runs in the network thread, which sees its TLS handshake through
// however long the asking thread is busy (loading the user interface, say). The first take() of
// the same address receives the answer instead of asking again: on a later turn of the event loop
// when it has come, else when it comes. The first take() of any address ends the offer; an answer
// nobody took is dropped, and a request still on its way then stands as replaced work's. Made and
// taken in one thread; a request still on its way when this goes ends with it.
class RequestAhead {
public:
    // Asks for `url` now.
    RequestAhead(const QUrl &url, qint64 maxBodyBytes);
    RequestAhead(const RequestAhead &) = delete;
    RequestAhead &operator=(const RequestAhead &) = delete;

    // When `url` is the address asked for and nothing has been taken yet, `done` gets its outcome,
    // unless `context` is gone by then, and the taker gets the work that the request is part of,
    // to replace along with its own; otherwise null.
    std::shared_ptr<ReplaceableWork> take(const QUrl &url, QObject *context, Completion<HttpResponse> done);

private:
    struct Pending;
    std::shared_ptr<Pending> m_pending;
    const std::shared_ptr<ReplaceableWork> m_work;
    // In the thread that made this: where the outcome comes back to. The request ends with it.
    QObject m_outcomes;
};
