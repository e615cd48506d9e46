#pragma once

#include <memory>

class QNetworkAccessManager;

// The process-wide factory of HTTP clients. Every request makes a fresh client here and deletes
// it when the request has ended, so no connection is reused between requests.
class MyHttpOverrides
{
public:
    virtual ~MyHttpOverrides() = default;

    // A new client with the platform's defaults: certificates verified in the ordinary way
    // (against the default TLS configuration), no time limit. The caller owns it.
    virtual QNetworkAccessManager *createHttpClient() const;

    static void install(std::unique_ptr<MyHttpOverrides> overrides);
    static const MyHttpOverrides &current();
};
