#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class QDeadlineTimer;
class QLocalSocket;

// One running copy of the application per user. The first copy holds a lock file beside its
// settings for as long as it runs, and listens on a local socket; a later start finds the lock
// taken, asks the running copy to come to the front through that socket, and ends. So the
// settings file is only ever written by one process.
//
// The socket takes requests from the user's own processes alone, one short line each: a
// connection from another user, one whose first bytes hold no line, or one that stays silent is
// closed.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This is the only copy: it now holds the lock (taking it over from a crashed copy) and
        // listens. Also when no lock can be made at all (an unwritable folder): the copy then runs
        // unguarded.
        First,
        // Another copy runs and has answered that it comes to the front.
        Answered,
        // Another copy holds the lock but has not answered in time: it hangs, or is stopped.
        Unanswered,
    };

    // The lock guards the data in the lock file's folder; serverName is where the first copy
    // listens (a full path: a socket file).
    SingleInstance(const QString &lockFilePath, QString serverName, QObject *parent = nullptr);

    // instance.lock in the application's data folder, beside the preferences.
    static QString defaultLockFilePath();
    // A socket in the user's runtime folder, named after the lock file it belongs to, so that
    // copies with separate data folders do not meet. Without a runtime folder of the user's own,
    // instance.socket in the lock file's folder, which the user alone can enter.
    static QString defaultServerName(const QString &lockFilePath);

    // Blocks for at most two seconds, only when another copy holds the lock: while it does not
    // listen yet, or does not answer.
    Claim claim();

Q_SIGNALS:
    // A later start asked the running copy to come to the front.
    void activationRequested();

private:
    void listen();
    void acceptConnections();
    void readRequest(QLocalSocket *socket);
    // Asks the copy that holds the lock to come to the front; true when it answered by then.
    bool requestActivation(const QDeadlineTimer &deadline) const;

    // The lock outlives the server: the server removes its socket file when it closes, which
    // must happen while no other copy can have taken the lock and made a socket of its own.
    QLockFile m_lock;
    QLocalServer m_server;
    const QString m_serverName;
};
