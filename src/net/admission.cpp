/*
 * Keeps two lists for each server, the sent and the waiting, and a hash from each entrant to its
 * server. Entering, leaving and reconsidering all end in admit(), which sends waiting entrants
 * until there is no room or nobody waits. The lists and the hash are changed before go() or
 * yield() is called, because either may call back into this object.
 */
#include "admission.h"

#include <QUrl>

#include <algorithm>

namespace {

Admission::Entrant *firstWhere(const QList<Admission::Entrant *> &entrants, bool replaced)
{
    const auto found = std::find_if(entrants.cbegin(), entrants.cend(),
        [replaced](const Admission::Entrant *entrant) { return entrant->isReplaced() == replaced; });
    return found == entrants.cend() ? nullptr : *found;
}

} // namespace

QString Admission::serverOf(const QUrl &url)
{
    QUrl server = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // A URL without a port gets its scheme's default, so with https no port and port 443 give one
    // key; any other scheme falls back to 80.
    server.setPort(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
    return server.toString(QUrl::FullyEncoded);
}

void Admission::enter(Entrant *entrant, const QUrl &url)
{
    const QString server = serverOf(url);
    m_serverOf.insert(entrant, server);
    m_servers[server].waiting.append(entrant);
    admit(server);
}

void Admission::move(Entrant *entrant, const QUrl &url)
{
    if (m_serverOf.value(entrant) == serverOf(url)) {
        entrant->go();
        return;
    }
    leave(entrant);
    enter(entrant, url);
}

void Admission::leave(Entrant *entrant)
{
    const auto found = m_serverOf.constFind(entrant);
    if (found == m_serverOf.cend())
        return;
    // A copy, since erase() destroys the string that the iterator points at and admit() still
    // needs it.
    const QString server = *found;
    m_serverOf.erase(found);
    Server &at = m_servers[server];
    at.sent.removeOne(entrant);
    at.waiting.removeOne(entrant);
    admit(server);
}

void Admission::reconsider()
{
    // keys() returns a list of its own, so admit() may erase servers from the hash during the
    // loop.
    for (const QString &server : m_servers.keys())
        admit(server);
}

void Admission::admit(const QString &server)
{
    // Looked up anew after every call out: go() and yield() may let others enter or leave.
    for (;;) {
        const auto at = m_servers.find(server);
        if (at == m_servers.end())
            return;
        if (at->sent.isEmpty() && at->waiting.isEmpty()) {
            m_servers.erase(at);
            return;
        }
        Entrant *const unreplaced = firstWhere(at->waiting, false);
        Entrant *const next = unreplaced ? unreplaced : firstWhere(at->waiting, true);
        if (!next)
            return;
        if (at->sent.size() < connectionsPerServer) {
            // An entrant that leaves from inside go() must already be found among the sent, or its
            // place would stay taken.
            at->waiting.removeOne(next);
            at->sent.append(next);
            next->go();
            continue;
        }
        // Room is made only for a request that is not replaced, and only by one that is.
        Entrant *const replaced = unreplaced ? firstWhere(at->sent, true) : nullptr;
        if (!replaced)
            return;
        // With six sent, this leaves five, so the next round sends the waiting entrant. The hash
        // entry goes as well, so that a leave() made from yield() finds nothing and returns.
        at->sent.removeOne(replaced);
        m_serverOf.remove(replaced);
        replaced->yield();
    }
}
