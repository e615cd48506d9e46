#include "requestahead.h"

#include "replaceablework.h"

#include <QPointer>

#include <optional>

struct RequestAhead::Pending {
    QUrl url;
    bool taken = false;
    // The outcome until it is taken, or who waits for it once it is.
    std::optional<Expected<HttpResponse>> outcome;
    QPointer<QObject> context;
    Completion<HttpResponse> done;

    void arrive(Expected<HttpResponse> arrived)
    {
        if (!done) {
            outcome = std::move(arrived);
            return;
        }
        if (context)
            done(std::move(arrived));
    }
};

RequestAhead::RequestAhead(const QUrl &url, qint64 maxBodyBytes)
    : m_pending(std::make_shared<Pending>())
    , m_work(std::make_shared<ReplaceableWork>())
{
    m_pending->url = url;
    HttpClient::get(
        url, &m_outcomes,
        [pending = m_pending](Expected<HttpResponse> outcome) { pending->arrive(std::move(outcome)); }, maxBodyBytes,
        HttpClient::Redirects::Follow, m_work);
}

std::shared_ptr<ReplaceableWork> RequestAhead::take(const QUrl &url, QObject *context, Completion<HttpResponse> done)
{
    if (std::exchange(m_pending->taken, true))
        return nullptr;
    if (m_pending->url != url) {
        // Nobody waits for it any more: it gives way to every request that someone does wait for.
        m_work->replace();
        return nullptr;
    }
    if (m_pending->outcome) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done), outcome = *m_pending->outcome] { done(outcome); }, Qt::QueuedConnection);
        m_pending->outcome.reset();
        return m_work;
    }
    m_pending->context = context;
    m_pending->done = std::move(done);
    return m_work;
}
