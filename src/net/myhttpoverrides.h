#pragma once

#include <chrono>
#include <memory>

class QNetworkAccessManager;

// The process-wide factory of the HTTP client, and the time limits of every request. The network
// thread makes the one client that all requests share here, once for each factory installed.
// Installed before anything can make a request (a test may install another between requests) and
// read from any thread: a request holds the factory it was made with until it ends.
class MyHttpOverrides {
public:
    static constexpr std::chrono::milliseconds defaultInactivityLimit = std::chrono::seconds(30);
    static constexpr std::chrono::milliseconds defaultRequestLimit = std::chrono::seconds(120);

    explicit MyHttpOverrides(std::chrono::milliseconds inactivityLimit = defaultInactivityLimit,
        std::chrono::milliseconds requestLimit = defaultRequestLimit);
    virtual ~MyHttpOverrides() = default;

    // A new client with the platform's defaults: certificates verified in the ordinary way
    // (against the default TLS configuration). Called in the thread that the client is to live
    // in; the caller owns it.
    virtual QNetworkAccessManager *createHttpClient() const;

    // How long a request may go without a byte arriving: connecting, the TLS handshake and
    // every pause in the answer count.
    std::chrono::milliseconds inactivityLimit() const { return m_inactivityLimit; }
    // How long a whole request may take, redirects included, however steadily bytes arrive.
    std::chrono::milliseconds requestLimit() const { return m_requestLimit; }

    static void install(std::unique_ptr<MyHttpOverrides> overrides);
    static std::shared_ptr<const MyHttpOverrides> current();

private:
    std::chrono::milliseconds m_inactivityLimit;
    std::chrono::milliseconds m_requestLimit;
};
