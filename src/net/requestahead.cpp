/*
 * Starts a GET in the network thread on construction and passes its outcome through m_answer to
 * whoever takes it. A context object made over there carries the request and what its arrival
 * starts, so deleting that object ends them together.
 */
#include "requestahead.h"

#include "networkthread.h"
#include "replaceablework.h"

struct RequestAhead::Requests {
    // Made and deleted in the network thread, a child of its requests.
    QObject *context = nullptr;
};

RequestAhead::RequestAhead(const QUrl &url, qint64 maxBodyBytes, Arrival arrival)
    : m_url(url)
    , m_work(std::make_shared<ReplaceableWork>())
    , m_requests(std::make_shared<Requests>())
{
    const bool posted
        = NetworkThread::post([url, maxBodyBytes, arrival = std::move(arrival), work = m_work, requests = m_requests,
                                  arrived = m_answer.arrival()](NetworkRequests &running) {
              requests->context = new QObject(&running);
              QObject *context = requests->context;
              HttpClient::get(
                  url, context,
                  [arrival, context, work, arrived](Expected<HttpResponse> answer) {
                      // The arrival reads the answer first, because the next call moves it away.
                      if (arrival)
                          arrival(answer, context, work);
                      arrived(std::move(answer));
                  },
                  maxBodyBytes, HttpClient::Redirects::Follow, work);
          });
    // The dropped work will never report, so the failure is delivered from here and a taker still
    // gets an outcome.
    if (!posted)
        m_answer.arrival()(Expected<HttpResponse>::fail(QStringLiteral("the application is ending")));
}

RequestAhead::~RequestAhead()
{
    // Posted after the constructor's work, so the context is already set; the shared Requests
    // outlives this object until the deletion has run.
    NetworkThread::post(
        [requests = m_requests](NetworkRequests &) { delete std::exchange(requests->context, nullptr); });
}

std::shared_ptr<ReplaceableWork> RequestAhead::take(const QUrl &url, QObject *context, Completion<HttpResponse> done)
{
    if (url != m_url) {
        // Nobody waits for it any more: it gives way to every request that someone does wait for.
        if (m_answer.end())
            m_work->replace();
        return nullptr;
    }
    return m_answer.take(context, std::move(done)) ? m_work : nullptr;
}
