#pragma once

#include "aheadoffer.h"
#include "httpclient.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

// One GET asked for before anyone needs its answer, so that the wait for the network overlaps
// whatever runs meanwhile: it runs in the network thread, which sees its TLS handshake through
// however long the asking thread is busy (loading the user interface, say), and what comes next
// can start there as the answer arrives. The first take() of the same address receives the answer
// instead of asking again: on a later turn of the event loop when it has come, else when it comes.
// The first take() of any address ends the offer; an answer nobody took is dropped, and a request
// still on its way then stands as replaced work's. Made and taken in one thread; a request still
// on its way when this goes ends with it, and so does every request that its arrival started.
class RequestAhead {
public:
    // Runs in the network thread as the answer arrives, before anyone can take it: it can ask for
    // more as part of the same work, with `context` as the requests' (it ends with this).
    using Arrival = std::function<void(
        const Expected<HttpResponse> &answer, QObject *context, const std::shared_ptr<ReplaceableWork> &work)>;

    // Asks for `url` now.
    RequestAhead(const QUrl &url, qint64 maxBodyBytes, Arrival arrival = {});
    RequestAhead(const RequestAhead &) = delete;
    RequestAhead &operator=(const RequestAhead &) = delete;
    ~RequestAhead();

    // When `url` is the address asked for and nothing has been taken yet, `done` gets its outcome,
    // unless `context` is gone by then, and the taker gets the work that the request is part of,
    // to replace along with its own; otherwise null.
    std::shared_ptr<ReplaceableWork> take(const QUrl &url, QObject *context, Completion<HttpResponse> done);

    // Whether the answer for `url` has arrived and nobody has taken it yet.
    bool answered(const QUrl &url) const { return url == m_url && m_answer.arrived(); }

private:
    // In the network thread: the context of the request and of whatever its arrival asks for.
    struct Requests;

    const QUrl m_url;
    const std::shared_ptr<ReplaceableWork> m_work;
    AheadOffer<HttpResponse> m_answer;
    const std::shared_ptr<Requests> m_requests;
};
