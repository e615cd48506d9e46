/*
 * Keeps a count per server of connections being opened, and holds callbacks back until that count
 * returns to zero.
 */
#include "connectionopenings.h"

#include <utility>

void ConnectionOpenings::begin(const QString &server)
{
    ++m_servers[server].opening;
}

void ConnectionOpenings::end(const QString &server)
{
    const auto at = m_servers.find(server);
    // After two begin() calls, the first end() leaves 1 and returns here.
    if (at == m_servers.end() || --at->opening > 0)
        return;
    // Taken out first: what runs may open another connection to the same server.
    std::vector<std::function<void()>> waiting = std::move(at->waiting);
    m_servers.erase(at);
    for (const std::function<void()> &then : waiting)
        then();
}

void ConnectionOpenings::whenOpened(const QString &server, std::function<void()> then)
{
    const auto at = m_servers.find(server);
    // An entry exists only while its count is above zero, so absence means nothing is opening.
    if (at == m_servers.end()) {
        then();
        return;
    }
    at->waiting.push_back(std::move(then));
}
