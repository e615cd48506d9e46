/*
 * Listens on the loopback address and turns each accepted socket into an object that answers one
 * request through the handler, or holds it unanswered in silent mode. The three listen functions
 * differ in the server object and scheme they hand to start(), which takes it over and allows one
 * per instance. From then on the event loop drives acceptConnections(), and respond() is called
 * back from each connection to log the request and get its answer.
 */
#include "standinserver.h"

#include "standinconnection.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

Q_LOGGING_CATEGORY(lcStandIn, "meteogram.standin")

// Benchmarks and tests open many connections at once. With Qt's defaults (a listen backlog
// of 50, at most 30 accepted connections waiting, TLS handshakes included) some of them
// would wait for a retransmission or for other handshakes to end.
constexpr int waitingConnections = 256;

// QSslKey has to be told the algorithm, so each is tried in turn; a null key means an unreadable
// file or no match.
QSslKey readPrivateKey(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pem = file.readAll();
    for (const QSsl::KeyAlgorithm algorithm : { QSsl::Rsa, QSsl::Ec }) {
        QSslKey key(pem, algorithm, QSsl::Pem);
        if (!key.isNull())
            return key;
    }
    return {};
}

} // namespace

StandInServer::StandInServer(QObject *parent)
    : QObject(parent)
{
}

bool StandInServer::listen(quint16 port)
{
    return start(new QTcpServer(this), port, QStringLiteral("http"));
}

bool StandInServer::listenTls(const QString &certPemPath, const QString &keyPemPath, quint16 port)
{
    // The chain keeps the order of the file, so the server's own certificate has to come first,
    // then its intermediates.
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certPemPath, QSsl::Pem);
    if (chain.isEmpty()) {
        qCWarning(lcStandIn) << "no PEM certificate in" << certPemPath;
        return false;
    }
    const QSslKey key = readPrivateKey(keyPemPath);
    if (key.isNull()) {
        qCWarning(lcStandIn) << "no PEM private key (RSA or EC) in" << keyPemPath;
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto *server = new QSslServer(this);
    server->setSslConfiguration(configuration);
    return start(server, port, QStringLiteral("https"));
}

bool StandInServer::listenSilently(const QString &scheme, quint16 port)
{
    m_silent = start(new QTcpServer(this), port, scheme);
    return m_silent;
}

// Owns the server from the call on: it is deleted on failure, and the members are set only on
// success.
bool StandInServer::start(QTcpServer *server, quint16 port, const QString &scheme)
{
    if (m_server) {
        qCWarning(lcStandIn) << "already listening on" << baseUrl();
        delete server;
        return false;
    }
    server->setListenBacklogSize(waitingConnections);
    server->setMaxPendingConnections(waitingConnections);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        qCWarning(lcStandIn) << "cannot listen on port" << port << ':' << server->errorString();
        delete server;
        return false;
    }
    // pendingConnectionAvailable, unlike newConnection, also comes for TLS sockets, once
    // their handshake is done.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &StandInServer::acceptConnections);
    m_server = server;
    m_scheme = scheme;
    // Read back from the socket, since a requested port of 0 becomes the one the system picked.
    m_port = server->serverPort();
    return true;
}

void StandInServer::acceptConnections()
{
    // One signal may find several sockets waiting, so the queue is emptied until it yields null.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        const int connection = ++m_connections;
        if (m_silent) {
            holdSilently(socket);
            continue;
        }
        new StandInConnection(
            socket,
            [this, connection](StandInRequest request) {
                // The parser leaves this number at 0; the request is taken by value so that it can
                // be filled in here.
                request.connection = connection;
                return respond(request);
            },
            this);
    }
}

void StandInServer::holdSilently(QTcpSocket *socket)
{
    // The socket still takes in what the peer sends, unread, and so notices the peer leaving.
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A connection can fail without disconnected being emitted; errors that leave the socket
    // connected must not delete it.
    connect(socket, &QTcpSocket::errorOccurred, socket, [socket] {
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
    });
}

void StandInServer::close()
{
    // The pointer stays set, so baseUrl() keeps its address and a later listen is refused.
    if (m_server)
        m_server->close();
}

int StandInServer::connectionCount() const
{
    return m_connections;
}

StandInResponse StandInServer::respond(const StandInRequest &request)
{
    // Logged and announced before the handler runs, so the handler already finds this request in
    // requests().
    m_requests.append(request);
    Q_EMIT requestReceived(request);
    StandInResponse response = m_handler ? m_handler(request) : StandInResponse::status(404);
    // Adds to the answer's own delay, the 404 included: 200 ms with 50 extra gives 250.
    response.delayMs += m_extraDelayMs;
    return response;
}

QString StandInServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_scheme).arg(port());
}

quint16 StandInServer::port() const
{
    return m_port;
}

void StandInServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void StandInServer::setExtraDelayMs(int ms)
{
    m_extraDelayMs = ms;
}

QList<StandInRequest> StandInServer::requests() const
{
    return m_requests;
}

void StandInServer::clearRequests()
{
    // Connection numbers are not reset and go on counting.
    m_requests.clear();
}
