#include "singleinstance.h"

#include "log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

// What a later start sends to the running copy: one line.
const char activationRequest[] = "activate\n";

// How long a later start waits for the lock's holder to listen (it takes the lock an instant
// before), and its pause between tries.
constexpr int answerTimeMs = 3000;
constexpr int retryPauseMs = 20;
// The limit of each blocking step of one try: connecting, writing.
constexpr int stepTimeMs = 1000;

} // namespace

SingleInstance::SingleInstance(const QString &lockFilePath, QString serverName, QObject *parent)
    : QObject(parent)
    , m_lock(lockFilePath)
    , m_serverName(std::move(serverName))
{
    // The lock belongs to its copy for as long as that copy runs, however long: only the lock of
    // a process that is gone is taken over, never one that is merely old.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

QString SingleInstance::defaultLockFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/instance.lock");
}

QString SingleInstance::defaultServerName(const QString &lockFilePath)
{
    const QByteArray key
        = QCryptographicHash::hash(QFileInfo(lockFilePath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256)
              .toHex()
              .left(16);
    const QString name
        = QCoreApplication::applicationName() + QLatin1Char('-') + QString::fromLatin1(key) + QStringLiteral(".socket");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder, QLocalServer takes the bare name in the temporary folder.
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

bool SingleInstance::claim()
{
    QDir().mkpath(QFileInfo(m_lock.fileName()).absolutePath());
    const QDeadlineTimer answerTime(answerTimeMs);
    for (;;) {
        // Takes over the lock of a copy that has crashed.
        if (m_lock.tryLock(0)) {
            listen();
            return true;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            warningPrintEx(lcSettings,
                QStringLiteral("-> WARNING: cannot make the lock file %1; another copy of the application "
                               "could run at the same time")
                    .arg(loggable(m_lock.fileName())));
            return true;
        }
        if (requestActivation())
            return false;
        if (answerTime.hasExpired()) {
            warningPrintEx(lcSettings,
                QStringLiteral("-> WARNING: the running copy of the application does not answer on %1; "
                               "this one ends")
                    .arg(loggable(m_serverName)));
            return false;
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
        // A request is one short line: nothing longer is kept.
        socket->setReadBufferSize(sizeof activationRequest);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine())
        return;
    if (socket->readLine() == activationRequest)
        Q_EMIT activationRequested();
    socket->disconnectFromServer();
}

bool SingleInstance::requestActivation() const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(stepTimeMs))
        return false;
    socket.write(activationRequest);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(stepTimeMs)) { }
    // Once written, the line stays readable for the running copy after this end closes.
    const bool sent = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return sent;
}
