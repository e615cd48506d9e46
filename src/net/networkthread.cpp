#include "networkthread.h"

#include "lockedpost.h"
#include "myhttpoverrides.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QThread>

namespace {

struct Running {
    QMutex lock;
    QThread *thread = nullptr;
    NetworkRequests *requests = nullptr;
    bool ended = false;
};

Running &running()
{
    static Running state;
    return state;
}

QMutex &runningLock()
{
    return running().lock;
}

// Ends the thread, and in it every request still running and the client: the thread's objects
// go in their own thread, before the application object that their events belong to.
void end()
{
    Running &state = running();
    QMutexLocker lock(&state.lock);
    state.ended = true;
    QThread *thread = std::exchange(state.thread, nullptr);
    state.requests = nullptr;
    lock.unlock();
    if (!thread)
        return;
    thread->quit();
    thread->wait();
    delete thread;
}

} // namespace

std::shared_ptr<QNetworkAccessManager> NetworkRequests::client(const std::shared_ptr<const MyHttpOverrides> &factory)
{
    if (m_factory != factory) {
        m_factory = factory;
        m_client.reset(factory->createHttpClient());
    }
    return m_client;
}

bool NetworkThread::post(std::function<void(NetworkRequests &)> work)
{
    Running &state = running();
    QMutexLocker lock(&state.lock);
    if (state.ended)
        return false;
    if (!state.thread) {
        state.thread = new QThread;
        state.thread->setObjectName(QStringLiteral("Network"));
        state.requests = new NetworkRequests;
        state.requests->moveToThread(state.thread);
        // In the network thread, as its event loop ends.
        QObject::connect(
            state.thread, &QThread::finished, state.requests,
            [requests = state.requests] {
                QMutexLocker lock(&runningLock());
                delete requests;
            },
            Qt::DirectConnection);
        state.thread->start();
        qAddPostRoutine(end);
    }
    // The requests' object lives while the thread does.
    postUnderLock<&runningLock>(
        state.requests, [requests = state.requests, work = std::move(work)] { work(*requests); });
    return true;
}

NetworkRequests *NetworkThread::here()
{
    Running &state = running();
    QMutexLocker lock(&state.lock);
    // The requests' object goes only as the thread's event loop ends, after whatever runs there.
    return state.thread && QThread::currentThread() == state.thread ? state.requests : nullptr;
}
