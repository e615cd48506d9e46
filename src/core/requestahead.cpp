/*
 * Runs a GET in a worker thread and brings its outcome back to the thread that asked. The outcome
 * is posted to m_outcomes, so the fields of Pending are read and written in the asking thread
 * alone and need no lock.
 */
#include "requestahead.h"

#include <QPointer>

#include <optional>

struct RequestAhead::Pending {
    QUrl url;
    // The outcome until it is taken, or who waits for it once it is.
    std::optional<Expected<HttpResponse>> outcome;
    QPointer<QObject> context;
    Completion<HttpResponse> done;

    void arrive(Expected<HttpResponse> arrived)
    {
        // An empty done means that nobody has taken the request yet, so the outcome is stored for
        // take().
        if (!done) {
            outcome = std::move(arrived);
            return;
        }
        if (context)
            done(std::move(arrived));
    }
};

RequestAhead::RequestAhead()
{
    m_thread.setObjectName(QStringLiteral("RequestAhead"));
}

RequestAhead::~RequestAhead()
{
    if (!m_requests)
        return;
    // The context goes in its own thread, and a request on its way with it.
    QObject::connect(&m_thread, &QThread::finished, m_requests, &QObject::deleteLater);
    // The thread has to end before the members go, since its requests post to m_outcomes.
    m_thread.quit();
    m_thread.wait();
}

void RequestAhead::ask(const QUrl &url, qint64 maxBodyBytes)
{
    if (!m_requests) {
        m_requests = new QObject;
        m_requests->moveToThread(&m_thread);
        m_thread.start();
    }
    m_pending = std::make_shared<Pending>();
    m_pending->url = url;
    QMetaObject::invokeMethod(
        m_requests, [requests = m_requests, outcomes = &m_outcomes, pending = m_pending, url, maxBodyBytes] {
            HttpClient::get(
                url, requests,
                [outcomes, pending](Expected<HttpResponse> outcome) {
                    QMetaObject::invokeMethod(
                        outcomes,
                        [pending, outcome = std::move(outcome)]() mutable { pending->arrive(std::move(outcome)); },
                        Qt::QueuedConnection);
                },
                maxBodyBytes);
        });
}

bool RequestAhead::take(const QUrl &url, QObject *context, Completion<HttpResponse> done)
{
    // Cleared even when the address differs. The request's callbacks hold their own share of
    // Pending, so a late outcome still has somewhere to arrive.
    const std::shared_ptr<Pending> pending = std::exchange(m_pending, {});
    if (!pending || pending->url != url)
        return false;
    if (pending->outcome) {
        // Queued, so that done does not run inside take().
        QMetaObject::invokeMethod(
            context, [done = std::move(done), outcome = *pending->outcome] { done(outcome); }, Qt::QueuedConnection);
        return true;
    }
    pending->context = context;
    pending->done = std::move(done);
    return true;
}
