/*
 * Holds the one installed factory of network clients, starting with a default one made at first
 * use.
 */
#include "myhttpoverrides.h"

#include <QNetworkAccessManager>

namespace {
std::unique_ptr<MyHttpOverrides> &installed()
{
    static std::unique_ptr<MyHttpOverrides> overrides = std::make_unique<MyHttpOverrides>();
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

// Destroys the previous factory, so a reference obtained from current() must not be kept across
// this call; current() dereferences the pointer, so it must not be null.
void MyHttpOverrides::install(std::unique_ptr<MyHttpOverrides> overrides)
{
    installed() = std::move(overrides);
}

const MyHttpOverrides &MyHttpOverrides::current()
{
    return *installed();
}
