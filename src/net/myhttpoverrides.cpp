/*
 * Keeps one shared factory behind a mutex: installing swaps the pointer, and each reader takes a
 * shared copy, so a replaced factory lives until its last holder lets go.
 */
#include "myhttpoverrides.h"

#include <QMutex>
#include <QNetworkAccessManager>

namespace {

QMutex installedLock;

// Call with installedLock held: the reference is to the shared pointer itself, which install()
// overwrites.
std::shared_ptr<const MyHttpOverrides> &installed()
{
    // Made on first use; until install() replaces it, current() returns this one with the default
    // limits.
    static std::shared_ptr<const MyHttpOverrides> overrides = std::make_shared<MyHttpOverrides>();
    return overrides;
}

} // namespace

MyHttpOverrides::MyHttpOverrides(std::chrono::milliseconds inactivityLimit, std::chrono::milliseconds requestLimit)
    : m_inactivityLimit(inactivityLimit)
    , m_requestLimit(requestLimit)
{
}

QNetworkAccessManager *MyHttpOverrides::createHttpClient() const
{
    return new QNetworkAccessManager;
}

void MyHttpOverrides::install(std::unique_ptr<MyHttpOverrides> overrides)
{
    std::shared_ptr<const MyHttpOverrides> replaced;
    QMutexLocker lock(&installedLock);
    // The one replaced goes outside the lock, once no request holds it.
    replaced = std::exchange(installed(), std::move(overrides));
    lock.unlock();
}

std::shared_ptr<const MyHttpOverrides> MyHttpOverrides::current()
{
    QMutexLocker lock(&installedLock);
    return installed();
}
