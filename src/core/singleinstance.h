#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalSocket;

// One running copy of the application per user. The first copy holds a lock file beside its
// settings for as long as it runs, and listens on a local socket; a later start finds the lock
// taken, asks the running copy to come to the front through that socket, and ends. So the
// settings file is only ever written by one process.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The lock guards the data in the lock file's folder; serverName is where the first copy
    // listens (a full path: a socket file).
    SingleInstance(const QString &lockFilePath, QString serverName, QObject *parent = nullptr);

    // instance.lock in the application's data folder, beside the preferences.
    static QString defaultLockFilePath();
    // A socket in the user's runtime folder, named after the lock file it belongs to, so that
    // copies with separate data folders do not meet.
    static QString defaultServerName(const QString &lockFilePath);

    // True: this is the only copy; it now holds the lock (taking it over from a crashed copy) and
    // listens. False: another copy runs and has been asked to come to the front; this one should
    // end. Blocks for at most a few seconds, only when another copy holds the lock but does not
    // answer yet. When no lock can be made at all (an unwritable folder), the copy runs unguarded.
    bool claim();

Q_SIGNALS:
    // A later start asked the running copy to come to the front.
    void activationRequested();

private:
    void listen();
    void acceptConnections();
    void readRequest(QLocalSocket *socket);
    // Asks the copy that holds the lock to come to the front; false when it cannot be reached.
    bool requestActivation() const;

    // The lock outlives the server: the server removes its socket file when it closes, which
    // must happen while no other copy can have taken the lock and made a socket of its own.
    QLockFile m_lock;
    QLocalServer m_server;
    const QString m_serverName;
};
