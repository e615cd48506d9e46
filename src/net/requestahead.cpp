#include "requestahead.h"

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
{
    m_pending->url = url;
    m_thread.setObjectName(QStringLiteral("RequestAhead"));
    // The request's context: when the thread ends, it goes there, and a request still on its
    // way with it.
    auto *requests = new QObject;
    requests->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, requests, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(requests, [requests, outcomes = &m_outcomes, pending = m_pending, url, maxBodyBytes] {
        HttpClient::get(
            url, requests,
            [outcomes, pending](Expected<HttpResponse> outcome) {
                QMetaObject::invokeMethod(
                    outcomes,
                    [pending, outcome = std::move(outcome)]() mutable { pending->arrive(std::move(outcome)); },
                    Qt::QueuedConnection);
                QThread::currentThread()->quit();
            },
            maxBodyBytes);
    });
}

RequestAhead::~RequestAhead()
{
    m_thread.quit();
    m_thread.wait();
}

bool RequestAhead::take(const QUrl &url, QObject *context, Completion<HttpResponse> done)
{
    if (std::exchange(m_pending->taken, true) || m_pending->url != url)
        return false;
    if (m_pending->outcome) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done), outcome = *m_pending->outcome] { done(outcome); }, Qt::QueuedConnection);
        m_pending->outcome.reset();
        return true;
    }
    m_pending->context = context;
    m_pending->done = std::move(done);
    return true;
}
