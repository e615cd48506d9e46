#include "meteogramclient.h"

#include "clock.h"
#include "forecaststate.h"
#include "httpclient.h"
#include "log.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString ntype = QStringLiteral("0u");
// The service's page is a few kilobytes of markup: a megabyte is far more than it ever sends.
constexpr qint64 maxPageBytes = 1 << 20;
const QString lang = QStringLiteral("en");

} // namespace

MeteogramClient::MeteogramClient(const ForecastState &state, QString serviceUrl, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_serviceUrl(std::move(serviceUrl))
    , m_clock(clock)
{
}

QString MeteogramClient::pageUrl() const
{
    QString url
        = m_serviceUrl + QStringLiteral("/um/php/meteorogram_map_um.php?ntype=%ntype%&row=%row%&col=%col%&lang=%lang%");
    return url.replace(QLatin1String("%ntype%"), ntype)
        .replace(QLatin1String("%row%"), m_state.cityRow())
        .replace(QLatin1String("%col%"), m_state.cityCol())
        .replace(QLatin1String("%lang%"), lang);
}

void MeteogramClient::_getPage(QObject *caller, Completion<Forecast> done)
{
    const Finish finish = [caller = QPointer<QObject>(caller), done = std::move(done)](Expected<Forecast> result) {
        if (caller)
            done(std::move(result));
    };
    const QString url = pageUrl();
    debugPrintEx(lcNetwork, QStringLiteral("-> getPage(mainpage):  ") + url);
    HttpClient::get(
        QUrl(url), this, [this, finish](Expected<HttpResponse> answer) { onPage(answer, finish); }, maxPageBytes);
}

void MeteogramClient::onPage(const Expected<HttpResponse> &answer, const Finish &finish)
{
    if (!answer.isOk()) {
        warningPrintEx(lcNetwork, QStringLiteral("<!> Error during HTTP request: ") + loggable(answer.error()));
        return finish(Expected<Forecast>::fail(answer.error()));
    }
    if (answer.value().status != 200)
        return completeWithHeldPicture(finish);
    const Expected<QString> body = answer.value().text();
    if (!body.isOk())
        return finish(Expected<Forecast>::fail(body.error()));

    m_runStamp.clear();
    for (const char *name : { "UM_SYYYY", "UM_SMM", "UM_SDD", "UM_SST" })
        m_runStamp += _getMeteoJSVarS(body.value(), QLatin1String(name));

    const QString url = _makeURL();
    debugPrintEx(lcNetwork, QStringLiteral("-> getImage(forecast):  ") + loggable(url));
    // The template can come from the update-info document: never let it reach a local file, nor
    // send the place and the chart in the clear when the service itself is reached over https.
    const QString refusal = pictureAddressRefusal(QUrl(url));
    if (!refusal.isEmpty()) {
        const QString error = refusal + url;
        warningPrintEx(lcNetwork, QStringLiteral("<!> ") + loggable(error));
        return finish(Expected<Forecast>::fail(error));
    }
    _picture.loadNetworkImage(url, this, [this, finish](Expected<bool> downloaded) { onPicture(downloaded, finish); });
}

void MeteogramClient::onPicture(const Expected<bool> &downloaded, const Finish &finish)
{
    if (!downloaded.isOk()) {
        warningPrintEx(
            lcPicture, QStringLiteral("<!> The picture could not be loaded: ") + loggable(downloaded.error()));
        return finish(Expected<Forecast>::fail(downloaded.error()));
    }

    // The size before any crop, whether the picture is new or held on from an earlier load.
    m_pictureWidth = _picture.width();
    m_pictureHeight = _picture.height();
    debugPrintEx(lcPicture, QStringLiteral("-> Image size: %1x%2").arg(m_pictureWidth).arg(m_pictureHeight));
    _lastLoadMs = m_clock.nowMillis();

    // A picture held on after a status other than 200 may have lost its band already.
    if (m_state.advRemoved() && !_picture.headerRemoved()) {
        const Outcome cropped = _picture.imageCrop(_picture.width(), _picture.height());
        if (!cropped.isOk())
            return finish(Expected<Forecast>::fail(cropped.error()));
    }
    completeWithHeldPicture(finish);
}

void MeteogramClient::completeWithHeldPicture(const Finish &finish)
{
    Expected<DisplayImage> image = _picture.imageAsPng();
    if (!image.isOk())
        return finish(Expected<Forecast>::fail(image.error()));
    finish(Expected<Forecast>::ok(
        Forecast { std::move(image.value()), m_runStamp, m_cacheBuster, QSize(m_pictureWidth, m_pictureHeight) }));
}

QString MeteogramClient::pictureAddressRefusal(const QUrl &url) const
{
    if (!HttpClient::isFetchable(url))
        return QStringLiteral("the picture address is not an http or https address: ");
    const bool secureService = QUrl(m_serviceUrl).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (secureService && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("the picture address lowers the service's https to http: ");
    return {};
}

QString MeteogramClient::_makeURL()
{
    m_cacheBuster = QString::number(m_clock.nowMillis() / 1000);
    return m_state.pictureUrlTemplate()
        .replace(QLatin1String("%ntype%"), ntype)
        .replace(QLatin1String("%fdate%"), m_runStamp)
        .replace(QLatin1String("%row%"), m_state.cityRow())
        .replace(QLatin1String("%col%"), m_state.cityCol())
        .replace(QLatin1String("%lang%"), lang)
        .replace(QLatin1String("%dummy%"), m_cacheBuster);
}

QString MeteogramClient::_getMeteoJSVarS(const QString &body, const QString &name)
{
    static const QLatin1String opening("<script language='javascript'>");
    if (body.isEmpty() || !body.startsWith(opening, Qt::CaseInsensitive))
        return QString();
    const QRegularExpression assignment(QRegularExpression::escape(name) + QStringLiteral("=\"([0-9]*)\""));
    return assignment.match(body).captured(1);
}
