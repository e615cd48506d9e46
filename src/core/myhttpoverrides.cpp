#include "myhttpoverrides.h"

#include <QNetworkAccessManager>

namespace {
std::unique_ptr<MyHttpOverrides> &installed()
{
    static std::unique_ptr<MyHttpOverrides> overrides = std::make_unique<MyHttpOverrides>();
    return overrides;
}
} // namespace

QNetworkAccessManager *MyHttpOverrides::createHttpClient() const
{
    return new QNetworkAccessManager;
}

void MyHttpOverrides::install(std::unique_ptr<MyHttpOverrides> overrides)
{
    installed() = std::move(overrides);
}

const MyHttpOverrides &MyHttpOverrides::current()
{
    return *installed();
}
