#pragma once

#include <QObject>
#include <QString>

#include <memory>

class MyHttpOverrides;
class NetworkRequests;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

// A connection opened, and its TLS handshake seen through, before the request that is to use it
// is asked for: the next request to that server with HttpClient::Connection::Warmed goes on it
// instead of opening one of its own. In the network thread, a child of its requests; it ends,
// reporting nothing either way, once the connection is ready, when it fails, or when it goes
// the client's inactivity limit without a byte. A connection ready and never used is closed by
// the client once it has stood unused for that limit.
class WarmUp : public QObject {
public:
    // Starts the warm-up of an https `url`'s server, unless one is on its way to it already.
    static void start(NetworkRequests &requests, std::shared_ptr<const MyHttpOverrides> factory, const QUrl &url);

    // Sends `request` for `url` among the warmed ones, to the connection a warm-up opened.
    static void joinWarmed(QNetworkRequest &request, const QUrl &url);

    ~WarmUp() override;

private:
    WarmUp(NetworkRequests &requests, std::shared_ptr<const MyHttpOverrides> factory, const QUrl &url);
    void end();

    NetworkRequests &m_requests;
    const QString m_server;
    // The factory of the client, held while the warm-up runs; the reply goes before the client.
    const std::shared_ptr<const MyHttpOverrides> m_factory;
    const std::shared_ptr<QNetworkAccessManager> m_client;
    QNetworkReply *m_reply = nullptr;
};
