/*
 * Takes two things from the update-info document: a new picture address template, stored in the
 * forecast state, and the published build number, compared with the installed one. Each step has
 * its own switch or field, so the build check does not depend on the template.
 */
#include "updatenotice.h"

#include "forecaststate.h"
#include "log.h"

namespace {

std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    // The whole text must be a number that fits 64 bits: "120" passes, while "", "12a" and an
    // overflowing value give nothing.
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

const QString UpdateNotice::text = QStringLiteral("🔥   Вышла новая версия приложения!");

bool UpdateNotice::applyRemoteSettings(ForecastState &state)
{
    const QJsonObject info = state.updateInfo.value_or(QJsonObject());
    // Only the JSON string "true" counts: not the literal true, not "True".
    if (info.value(QLatin1String("update_url")) == QJsonValue(QStringLiteral("true"))) {
        const QJsonValue url = info.value(QLatin1String("url"));
        if (!url.isString()) {
            reportUnhandledError(lcUpdate, QStringLiteral("the update-info document's \"url\" is not a string"));
            return false;
        }
        state.pictureUrlTemplate = url.toString();
        debugPrintEx(lcUpdate, QStringLiteral("-> New URL: ") + state.pictureUrlTemplate);
    }
    return true;
}

void UpdateNotice::checkForNewVersion(const std::optional<QJsonObject> &updateInfo, const QString &installedBuild,
    const std::function<bool()> &showNotice)
{
    if (!updateInfo)
        return;
    const QJsonValue build = updateInfo->value(QLatin1String("build"));
    const auto published = build.isString() ? wholeNumber(build.toString()) : std::nullopt;
    const auto installed = wholeNumber(installedBuild);
    // Evaluation order matters: the notice is asked for only when both numbers were read and the
    // published one is greater, so 118 against 118 passes silently and 120 against 118 calls
    // showNotice. Its false ends in the same warning as an unreadable number.
    const bool checked = published && installed && (*published <= *installed || showNotice());
    if (!checked)
        warningPrintEx(lcUpdate, QStringLiteral("-> WARNING: Information about updates is currently unavailable ..."));
}
