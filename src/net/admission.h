#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QUrl;

// Which requests go to a server (a scheme, host and port) now, and which wait their turn; in the
// network thread. Qt opens at most six connections to one server and queues any request past
// them with its time limits already running, so a request that waited there for the others to
// end could fail without ever having been sent. Here no more than six go to one server at a time
// and Qt never queues: the rest wait with no limit running. Requests that are not replaced go
// first, then those of replaced work, each in the order they asked. A request that is not
// replaced and finds every connection taken ends the request of replaced work that was sent
// first, when there is one, and goes in its place: a load the user asked for never waits behind
// the loads that it replaced.
class Admission {
public:
    // A request as the admission sees it.
    class Entrant {
    public:
        // Its turn has come: it sends now.
        virtual void go() = 0;
        // Its connection goes to a request that is not replaced: it ends now, and has left already.
        virtual void yield() = 0;
        // Whether the work that it belongs to has been replaced; this may change while it waits or
        // runs.
        virtual bool isReplaced() const = 0;

    protected:
        ~Entrant() = default;
    };

    // As many connections as Qt opens to one server over HTTP/1.1.
    static constexpr int connectionsPerServer = 6;
    // The server as Qt tells its connections apart: scheme, host and port, the default port named.
    static QString serverOf(const QUrl &url);

    // `entrant` asks to send to `url`'s server: it goes at once or when its turn comes.
    void enter(Entrant *entrant, const QUrl &url);
    // `entrant`, which has been sent, asks to send to `url` next (a redirect): at once on the same
    // server, which it holds still; otherwise it gives its connection up and waits its turn there.
    void move(Entrant *entrant, const QUrl &url);
    // `entrant` has ended, sent or waiting: the connection that it held goes to the next in turn.
    // Nothing happens for one that is not here (it has yielded).
    void leave(Entrant *entrant);
    // Work has been replaced: requests that wait take the connections of the replaced ones.
    void reconsider();

private:
    struct Server {
        QList<Entrant *> sent; // in the order they were sent
        QList<Entrant *> waiting; // in the order they asked
    };

    // Lets the next in turn go while there is room, or room is to be made.
    void admit(const QString &server);

    QHash<QString, Server> m_servers;
    QHash<Entrant *, QString> m_serverOf;
};
