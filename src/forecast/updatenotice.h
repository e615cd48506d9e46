#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ForecastState;

// The update-info document and what it does at start: it may replace the picture address
// template, and it announces the newest published build, which the home screen tells the user
// about. The document is fetched once per run.
class UpdateNotice : public QObject {
    Q_OBJECT
public:
    // What the home screen's message bar says when a newer build is out.
    static const QString text;

    explicit UpdateNotice(ForecastState &state, QObject *parent = nullptr);

    // Fetches the document; updateInfoArrived() follows, whatever the fetch gives.
    void load(const QString &address);
    // The document's text has arrived: a JSON object is taken as it is, anything else (a portal's
    // login page, say) as the empty object, with a warning line.
    void receive(const QString &documentText);
    // Absent until the document has arrived.
    const std::optional<QJsonObject> &updateInfo() const { return m_updateInfo; }

    // The remote-settings step. True when the new-version check is to follow (after the next
    // frame); false when "update_url" asked for a "url" that is not a string, which is reported.
    bool applyRemoteSettings();

    // The new-version check against the installed build number, on the document as it is when
    // the check runs. `showNotice` puts the notice on the home screen and answers false when the
    // screen is not there to take it.
    void checkForNewVersion(const QString &installedBuild, const std::function<bool()> &showNotice) const;

Q_SIGNALS:
    void updateInfoArrived();

private:
    ForecastState &m_state;
    std::optional<QJsonObject> m_updateInfo;
};
