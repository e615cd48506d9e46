#include "warmup.h"

#include "admission.h"
#include "myhttpoverrides.h"
#include "networkthread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

void WarmUp::start(NetworkRequests &requests, std::shared_ptr<const MyHttpOverrides> factory, const QUrl &url)
{
    // One at a time to a server: a reload against a server that stalls its handshakes holds no
    // more than one connection more than its requests.
    const QString server = Admission::serverOf(url);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || requests.warmingServers().contains(server))
        return;
    requests.warmingServers().insert(server);
    // A connection opened ahead never delays one that a request needs now: a server may see
    // handshakes through one after the other, and this one's request is yet to be asked.
    requests.openings().whenOpened(
        server, [&requests, factory = std::move(factory), url] { new WarmUp(requests, factory, url); });
}

void WarmUp::joinWarmed(QNetworkRequest &request, const QUrl &url)
{
    // Qt pools connections by server and by the name that certificates are checked against, when
    // one is named: naming the host, the name checked anyway, keeps warmed connections apart from
    // those of other requests. In one pool with a page that Qt drops as its answer ends, a warmed
    // connection would go with it.
    request.setPeerVerifyName(url.host());
}

WarmUp::WarmUp(NetworkRequests &requests, std::shared_ptr<const MyHttpOverrides> factory, const QUrl &url)
    : QObject(&requests)
    , m_requests(requests)
    , m_server(Admission::serverOf(url))
    , m_factory(std::move(factory))
    , m_client(requests.client(m_factory))
{
    // What QNetworkAccessManager::connectToHostEncrypted asks for, asked here so that the reply
    // is ours to bound and to delete: that function drops it, to live as long as the client.
    QUrl preconnect;
    preconnect.setScheme(QStringLiteral("preconnect-https"));
    preconnect.setHost(url.host());
    preconnect.setPort(url.port(443));
    QNetworkRequest request(preconnect);
    joinWarmed(request, url);
    request.setTransferTimeout(int(m_factory->inactivityLimit().count()));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt keeps the connection in the warmed requests' pool, unused, for this long at most.
    const auto unusedSeconds = std::chrono::duration_cast<std::chrono::seconds>(m_factory->inactivityLimit());
    request.setAttribute(
        QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, std::max(1, int(unusedSeconds.count())));
    m_reply = m_client->get(request);
    // A failure ends it as quietly as readiness: the request that was to use it opens its own.
    connect(m_reply, &QNetworkReply::finished, this, &WarmUp::end);
}

WarmUp::~WarmUp()
{
    delete m_reply;
}

void WarmUp::end()
{
    m_requests.warmingServers().remove(m_server);
    m_reply->disconnect(this);
    // Later, as this runs inside the reply's own signal; the connection it opened stays.
    std::exchange(m_reply, nullptr)->deleteLater();
    deleteLater();
}
