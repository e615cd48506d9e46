/*
 * Downloaded JSON text becomes the stored object through load() and receive(), and a signal then
 * tells listeners that it can be read. From that object applyRemoteSettings() may write a picture
 * address template into the forecast state, and checkForNewVersion() compares build numbers held
 * as text. Before receive() has run, the first changes nothing and the second returns silently.
 */
#include "updatenotice.h"

#include "forecaststate.h"
#include "jsontext.h"
#include "log.h"
#include "updateinfo.h"

namespace {

// The whole text has to be a base-10 number: "120" gives 120, while "", "12a" and a value beyond
// 64 bits give nothing.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

const QString UpdateNotice::text = QStringLiteral("🔥   Вышла новая версия приложения!");

UpdateNotice::UpdateNotice(ForecastState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
}

void UpdateNotice::load(const QString &address)
{
    loadJSONData(address, this, [this](const QString &documentText) { receive(documentText); });
}

void UpdateNotice::receive(const QString &documentText)
{
    m_updateInfo = jsonObject(documentText.toUtf8());
    if (!m_updateInfo) {
        warningPrintEx(lcUpdate,
            QStringLiteral("-> WARNING: the update-info document is not a JSON object; it is taken as empty"));
        // Stored as an empty object so that an unusable document still counts as arrived;
        // ForecastView holds a chart back while there is none.
        m_updateInfo = QJsonObject();
    }
    Q_EMIT updateInfoArrived();
}

bool UpdateNotice::applyRemoteSettings()
{
    const QJsonObject info = m_updateInfo.value_or(QJsonObject());
    // Only the JSON string "true" counts: not the literal true, not "True".
    if (info.value(QLatin1String("update_url")) == QJsonValue(QStringLiteral("true"))) {
        const QJsonValue url = info.value(QLatin1String("url"));
        if (!url.isString()) {
            reportUnhandledError(lcUpdate, QStringLiteral("the update-info document's \"url\" is not a string"));
            return false;
        }
        m_state.setPictureUrlTemplate(url.toString());
        debugPrintEx(lcUpdate, QStringLiteral("-> New URL: ") + loggable(url.toString()));
    }
    return true;
}

void UpdateNotice::checkForNewVersion(const QString &installedBuild, const std::function<bool()> &showNotice) const
{
    if (!m_updateInfo)
        return;
    const QJsonValue build = m_updateInfo->value(QLatin1String("build"));
    const auto published = build.isString() ? wholeNumber(build.toString()) : std::nullopt;
    const auto installed = wholeNumber(installedBuild);
    // showNotice() runs only when both numbers were read and the published one is larger: 120
    // against an installed 120 ends quietly, 121 calls it. Its false answer leads to the same
    // warning as an unreadable number.
    const bool checked = published && installed && (*published <= *installed || showNotice());
    if (!checked)
        warningPrintEx(lcUpdate, QStringLiteral("-> WARNING: Information about updates is currently unavailable ..."));
}
