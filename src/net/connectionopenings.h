#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// Which servers requests are opening connections to now (connecting, the TLS handshake, the
// request written) and what waits for those requests to have been sent: in the network thread.
class ConnectionOpenings {
public:
    // A request opens a connection to `server`.
    void begin(const QString &server);
    // One of them has sent its request, or ended before it could: once none is left, what waited
    // for them runs, in the order it came.
    void end(const QString &server);
    // Runs `then` now when no request is opening a connection to `server`, otherwise once none is.
    void whenOpened(const QString &server, std::function<void()> then);

private:
    struct Server {
        int opening = 0;
        std::vector<std::function<void()>> waiting;
    };

    QHash<QString, Server> m_servers;
};
