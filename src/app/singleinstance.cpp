#include "singleinstance.h"

#include "log.h"
#include "userfiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// What a later start sends to the running copy, and what the running copy answers once it has
// come to the front: one line each.
constexpr QByteArrayView activationRequest = "activate\n";
constexpr QByteArrayView activationAnswer = "activated\n";
// A connection whose first bytes hold no line is not a later start of this application.
constexpr qint64 maxRequestBytes = 10;
static_assert(activationRequest.size() < maxRequestBytes);
// A later start writes its line at once: a connection that stays silent this long is dropped,
// so that idle connections cannot pile up.
constexpr int silenceMs = 2000;

// How long a later start waits for the lock's holder to answer (it takes the lock an instant
// before it listens), and its pause between tries while nothing listens.
constexpr int answerTimeMs = 2000;
constexpr int retryPauseMs = 20;

// The user id of the process at the other end of a local socket, or nothing when the system does
// not tell.
std::optional<uid_t> peerUid(const QLocalSocket *socket)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

SingleInstance::SingleInstance(const QString &lockFilePath, QString serverName, QObject *parent)
    : QObject(parent)
    , m_lock(lockFilePath)
    , m_serverName(std::move(serverName))
{
    // The lock belongs to its copy for as long as that copy runs, however long: only the lock of
    // a process that is gone is taken over, never one that is merely old.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

QString SingleInstance::defaultLockFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/instance.lock");
}

QString SingleInstance::defaultServerName(const QString &lockFilePath)
{
    const QFileInfo lockFile(lockFilePath);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt gives no runtime folder unless it is the user's own and closed to others. Without one,
    // QLocalServer would take a bare name in the shared temporary folder, where another user
    // could make that socket first.
    if (folder.isEmpty())
        return lockFile.absolutePath() + QStringLiteral("/instance.socket");
    const QByteArray key
        = QCryptographicHash::hash(lockFile.absoluteFilePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString name
        = QCoreApplication::applicationName() + QLatin1Char('-') + QString::fromLatin1(key) + QStringLiteral(".socket");
    return folder + QLatin1Char('/') + name;
}

SingleInstance::Claim SingleInstance::claim()
{
    UserFiles::makePrivateFolder(QFileInfo(m_lock.fileName()).absolutePath());
    const QDeadlineTimer answerTime(answerTimeMs);
    for (;;) {
        // Takes over the lock of a copy that has crashed.
        if (m_lock.tryLock(0)) {
            listen();
            return Claim::First;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            warningPrintEx(lcSettings,
                QStringLiteral("-> WARNING: cannot make the lock file %1; another copy of the application "
                               "could run at the same time")
                    .arg(loggable(m_lock.fileName())));
            return Claim::First;
        }
        if (requestActivation(answerTime))
            return Claim::Answered;
        if (answerTime.hasExpired()) {
            warningPrintEx(lcSettings,
                QStringLiteral("-> WARNING: the running copy of the application does not answer on %1; "
                               "this one ends")
                    .arg(loggable(m_serverName)));
            return Claim::Unanswered;
        }
        // The holder is about to listen, or has just stopped listening and is about to let the
        // lock go: both are tried again.
        QThread::msleep(retryPauseMs);
    }
}

void SingleInstance::listen()
{
    // A socket file left by a crashed copy makes listen() fail; only the lock's holder may remove it.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName))
        warningPrintEx(lcSettings,
            QStringLiteral("-> WARNING: cannot listen on %1 (%2); a later start cannot bring this window "
                           "to the front")
                .arg(loggable(m_serverName), loggable(m_server.errorString())));
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket file may be open to others (a folder or a mode made so by hand): only the
        // user's own processes are heard.
        if (const auto uid = peerUid(socket); uid != geteuid()) {
            warningPrintEx(lcSettings,
                QStringLiteral("-> WARNING: a request on %1 from user %2, not this one, was refused")
                    .arg(loggable(m_serverName), uid ? QString::number(*uid) : QStringLiteral("unknown")));
            drop(socket);
            continue;
        }
        socket->setReadBufferSize(maxRequestBytes);
        QTimer::singleShot(silenceMs, socket, [socket] { drop(socket); });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { readRequest(socket); });
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        // The read buffer is full without a line: no more bytes would ever be read.
        if (socket->bytesAvailable() >= maxRequestBytes)
            drop(socket);
        return;
    }
    if (socket->readLine() == activationRequest) {
        Q_EMIT activationRequested();
        socket->write(activationAnswer.data(), activationAnswer.size());
    }
    // Sends the answer first.
    socket->disconnectFromServer();
}

bool SingleInstance::requestActivation(const QDeadlineTimer &deadline) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return false;
    socket.write(activationRequest.data(), activationRequest.size());
    socket.flush();
    // The running copy answers once it has come to the front; one that hangs takes the line into
    // its socket's buffer all the same, and only its answer tells it is alive.
    while (!socket.canReadLine() && !deadline.hasExpired() && socket.waitForReadyRead(remainingMs(deadline))) { }
    return socket.canReadLine() && socket.readLine() == activationAnswer;
}
