#include "meteogramclient.h"

#include "clock.h"
#include "forecaststate.h"
#include "httpclient.h"
#include "log.h"
#include "settings.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString ntype = QStringLiteral("0u");
const QString lang = QStringLiteral("en");

} // namespace

MeteogramClient::MeteogramClient(ForecastState &state, const Settings &settings, const Clock &clock, QObject *parent)
    : QObject(parent), m_state(state), m_settings(settings), m_clock(clock)
{
}

QString MeteogramClient::pageUrl() const
{
    QString url = m_settings.serviceUrl + QStringLiteral("/um/php/meteorogram_map_um.php?ntype=%ntype%&row=%row%&col=%col%&lang=%lang%");
    return url.replace(QLatin1String("%ntype%"), ntype)
        .replace(QLatin1String("%row%"), m_state.cityRow)
        .replace(QLatin1String("%col%"), m_state.cityCol)
        .replace(QLatin1String("%lang%"), lang);
}

void MeteogramClient::_getPage(QObject *caller, Completion<DisplayImage> done)
{
    const Finish finish = [caller = QPointer<QObject>(caller), done = std::move(done)](Expected<DisplayImage> result) {
        if (caller)
            done(std::move(result));
    };
    const QString url = pageUrl();
    debugPrintEx(lcNetwork, QStringLiteral("-> getPage(mainpage):  ") + url);
    HttpClient::get(QUrl(url), this, [this, finish](Expected<HttpResponse> answer) { onPage(answer, finish); });
}

void MeteogramClient::onPage(const Expected<HttpResponse> &answer, const Finish &finish)
{
    if (!answer.isOk()) {
        warningPrintEx(lcNetwork, QStringLiteral("<!> Error during HTTP request: ") + answer.error());
        return finish(Expected<DisplayImage>::fail(answer.error()));
    }
    if (answer.value().status != 200)
        return completeWithHeldPicture(finish);
    const Expected<QString> body = answer.value().text();
    if (!body.isOk())
        return finish(Expected<DisplayImage>::fail(body.error()));

    m_state.runStamp.clear();
    for (const char *name : {"UM_SYYYY", "UM_SMM", "UM_SDD", "UM_SST"})
        m_state.runStamp += _getMeteoJSVarS(body.value(), QLatin1String(name));

    const QString url = _makeURL();
    debugPrintEx(lcNetwork, QStringLiteral("-> getImage(forecast):  ") + url);
    // The template can come from the update-info document: never let it reach a local file.
    if (!HttpClient::isFetchable(QUrl(url))) {
        const QString error = QStringLiteral("the picture address is not an http or https address: ") + url;
        warningPrintEx(lcNetwork, QStringLiteral("<!> ") + error);
        return finish(Expected<DisplayImage>::fail(error));
    }
    _picture.loadNetworkImage(url, this, [this, finish](Expected<bool> downloaded) { onPicture(downloaded, finish); });
}

void MeteogramClient::onPicture(const Expected<bool> &downloaded, const Finish &finish)
{
    if (!downloaded.isOk())
        return finish(Expected<DisplayImage>::fail(downloaded.error()));

    // The size before any crop, whether the picture is new or held on from an earlier load.
    m_state.pictureWidth = _picture.width();
    m_state.pictureHeight = _picture.height();
    debugPrintEx(lcPicture, QStringLiteral("-> Image size: %1x%2").arg(m_state.pictureWidth).arg(m_state.pictureHeight));
    _lastLoadMs = m_clock.nowMillis();

    // A picture held on after a status other than 200 may have lost its band already.
    if (m_state.advRemoved && !_picture.headerRemoved()) {
        const Status cropped = _picture.imageCrop(_picture.width(), _picture.height());
        if (!cropped.isOk())
            return finish(Expected<DisplayImage>::fail(cropped.error()));
    }
    completeWithHeldPicture(finish);
}

void MeteogramClient::completeWithHeldPicture(const Finish &finish)
{
    finish(_picture.imageAsPng());
}

QString MeteogramClient::_makeURL()
{
    m_state.cacheBuster = QString::number(m_clock.nowMillis() / 1000);
    return QString(m_state.pictureUrlTemplate)
        .replace(QLatin1String("%ntype%"), ntype)
        .replace(QLatin1String("%fdate%"), m_state.runStamp)
        .replace(QLatin1String("%row%"), m_state.cityRow)
        .replace(QLatin1String("%col%"), m_state.cityCol)
        .replace(QLatin1String("%lang%"), lang)
        .replace(QLatin1String("%dummy%"), m_state.cacheBuster);
}

QString MeteogramClient::_getMeteoJSVarS(const QString &body, const QString &name)
{
    static const QLatin1String opening("<script language='javascript'>");
    if (body.isEmpty() || !body.startsWith(opening, Qt::CaseInsensitive))
        return QString();
    const QRegularExpression assignment(QRegularExpression::escape(name) + QStringLiteral("=\"([0-9]*)\""));
    return assignment.match(body).captured(1);
}
