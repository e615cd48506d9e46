#pragma once

#include <QString>
#include <QUrl>

// The built-in settings, in one place. Two of them can be overridden from the environment:
// METEOGRAM_SERVICE_URL (scheme, host and optional port of the meteogram service) and
// METEOGRAM_UPDATE_INFO_URL (the update-info document; empty means none is fetched).
struct Settings {
    QString serviceUrl;
    QString updateInfoUrl;
    QUrl storeUrl;
    QUrl webUrl;
    QUrl downloadUrl;

    // The built-in template of the picture's address, on the service's base address.
    QString pictureUrlTemplate() const;
    // The about box's text: a format with exactly one "%s", which receives the version.
    QString aboutText() const;

    static Settings builtIn();
    static Settings fromEnvironment();
};
