/*
 * Picks one of three addresses fixed at construction and opens it through openUri(), reporting a
 * failure to the log category of the screen.
 */
#include "linkopener.h"

#include "log.h"
#include "urllauncher.h"

LinkOpener::LinkOpener(QUrl storeUrl, QUrl webUrl, QUrl downloadUrl, UrlLauncher &launcher, QObject *parent)
    : QObject(parent)
    , m_storeUrl(std::move(storeUrl))
    , m_webUrl(std::move(webUrl))
    , m_downloadUrl(std::move(downloadUrl))
    , m_launcher(launcher)
{
}

void LinkOpener::open(Link link)
{
    const QUrl &address = link == Link::Store ? m_storeUrl : link == Link::Web ? m_webUrl : m_downloadUrl;
    // With `this` as the context, a queued opening is dropped if the opener is destroyed first.
    openUri(m_launcher, address, this, [](const Outcome &outcome) {
        if (!outcome.isOk())
            reportUnhandledError(lcScreen, outcome.error());
    });
}
