#include "requestahead.h"

#include <QPointer>

#include <optional>

struct RequestAhead::Pending {
    QUrl url;
    // The outcome until it is taken, or who waits for it once it is.
    std::optional<Expected<HttpResponse>> outcome;
    QPointer<QObject> context;
    Completion<HttpResponse> done;
};

void RequestAhead::ask(const QUrl &url, QObject *owner, qint64 maxBodyBytes)
{
    m_pending = std::make_shared<Pending>();
    m_pending->url = url;
    HttpClient::get(
        url, owner,
        [pending = m_pending](Expected<HttpResponse> outcome) {
            if (!pending->done) {
                pending->outcome = std::move(outcome);
                return;
            }
            if (pending->context)
                pending->done(std::move(outcome));
        },
        maxBodyBytes);
}

bool RequestAhead::take(const QUrl &url, QObject *context, Completion<HttpResponse> done)
{
    const std::shared_ptr<Pending> pending = std::exchange(m_pending, {});
    if (!pending || pending->url != url)
        return false;
    if (pending->outcome) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done), outcome = *pending->outcome] { done(outcome); }, Qt::QueuedConnection);
        return true;
    }
    pending->context = context;
    pending->done = std::move(done);
    return true;
}
