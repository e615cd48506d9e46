#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

struct ForecastState;

// What the update-info document does at start: it may replace the picture address template,
// and it announces the newest published build, which the home screen tells the user about.
class UpdateNotice {
public:
    // What the home screen's message bar says when a newer build is out.
    static const QString text;

    // The remote-settings step. True when the new-version check is to follow (after the next
    // frame); false when "update_url" asked for a "url" that is not a string, which is reported.
    static bool applyRemoteSettings(ForecastState &state);

    // The new-version check against the installed build number. `showNotice` puts the notice on
    // the home screen and answers false when the screen is not there to take it.
    static void checkForNewVersion(const std::optional<QJsonObject> &updateInfo, const QString &installedBuild,
        const std::function<bool()> &showNotice);
};
