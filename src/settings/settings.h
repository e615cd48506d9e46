#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

// The built-in settings, in one place. Three of them can be overridden from the environment:
// METEOGRAM_SERVICE_URL (scheme, host and optional port of the meteogram service),
// METEOGRAM_UPDATE_INFO_URL (the update-info document; empty means none is fetched) and
// METEOGRAM_REFRESH_INTERVAL_MS (how often a shown window looks for a newer model run; a
// positive whole number of milliseconds, anything else is ignored).
struct Settings {
    QString serviceUrl;
    QString updateInfoUrl;
    QUrl storeUrl;
    QUrl webUrl;
    QUrl downloadUrl;
    std::chrono::milliseconds refreshInterval { std::chrono::minutes(30) };

    // The built-in template of the picture's address, on the service's base address.
    QString pictureUrlTemplate() const;
    // The about box's text: a format with exactly one "%s", which receives the version.
    QString aboutText() const;

    static Settings builtIn();
    static Settings fromEnvironment();
};
