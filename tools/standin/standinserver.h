#pragma once

#include "standinrequest.h"
#include "standinresponse.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A loopback HTTP/1.1 (or HTTPS) server that answers each request through a handler:
// the network side of tests, benchmarks and the offline stand-in of the meteogram service.
// Every answer closes its connection.
class StandInServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<StandInResponse(const StandInRequest &)>;

    explicit StandInServer(QObject *parent = nullptr);

    // Plain HTTP on 127.0.0.1; port 0 picks a free one. False (with a warning) on failure.
    bool listen(quint16 port = 0);
    // HTTPS on 127.0.0.1 with a PEM certificate (chain) and a PEM private key.
    bool listenTls(const QString &certPemPath, const QString &keyPemPath, quint16 port = 0);
    // Accepts connections on 127.0.0.1 and never reads or writes a byte on them; baseUrl()
    // names the given scheme. Behind an https address a client's TLS handshake stalls, behind
    // an http one its request goes unanswered. A connection goes when its peer leaves.
    bool listenSilently(const QString &scheme = QStringLiteral("https"), quint16 port = 0);

    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT", no trailing slash.
    QString baseUrl() const;
    quint16 port() const;
    // Stops accepting connections; the port stays as it was, now refusing.
    void close();
    // How many connections have been accepted.
    int connectionCount() const;

    // Without a handler every request gets a 404.
    void setHandler(Handler handler);
    // Added to every answer's own delay: a round-trip time for benchmarks.
    void setExtraDelayMs(int ms);

    // Every request received, in order.
    QList<StandInRequest> requests() const;
    void clearRequests();

Q_SIGNALS:
    void requestReceived(const StandInRequest &request);

private:
    bool start(QTcpServer *server, quint16 port, const QString &scheme);
    void acceptConnections();
    void holdSilently(QTcpSocket *socket);
    StandInResponse respond(const StandInRequest &request);

    QTcpServer *m_server = nullptr;
    QString m_scheme;
    bool m_silent = false;
    Handler m_handler;
    int m_extraDelayMs = 0;
    int m_connections = 0;
    quint16 m_port = 0;
    QList<StandInRequest> m_requests;
};
