#pragma once

#include "httpclient.h"

#include <QUrl>

#include <memory>

// One GET asked for before anyone needs its answer, so that the wait for the network overlaps
// whatever runs meanwhile. The first take() of the same address receives the answer instead of
// asking again: on a later turn of the event loop when it has come, else when it comes. The
// first take() of any address ends what was asked ahead; an answer nobody took is dropped.
class RequestAhead {
public:
    // Asks for `url` now. The request's completion needs `owner`, which must outlive this.
    void ask(const QUrl &url, QObject *owner, qint64 maxBodyBytes);
    // Whether `url` was asked for ahead and not yet taken: then `done` gets its outcome, unless
    // `context` is gone by then.
    bool take(const QUrl &url, QObject *context, Completion<HttpResponse> done);

private:
    struct Pending;
    std::shared_ptr<Pending> m_pending;
};
