/*
 * Carries a forecast load through a chain of callbacks: _getPage() obtains the page, onPage()
 * reads the run stamp from it and builds the picture's address, onPicture() records and crops the
 * download, and completeWithHeldPicture() packs the result. Each step ends the load by calling the
 * Finish it was given, or hands that Finish on to the next one. The run stamp, cache buster and
 * picture size travel between the steps in members rather than arguments, so the order of the
 * steps matters.
 */
#include "meteogramclient.h"

#include "citylist.h"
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

// state and clock are kept as references and have to outlive the client. serviceUrl is expected
// without a slash at its end, because pageUrl() appends a path that begins with one.
MeteogramClient::MeteogramClient(const ForecastState &state, QString serviceUrl, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_serviceUrl(std::move(serviceUrl))
    , m_clock(clock)
{
}

QString MeteogramClient::pageUrl(const QString &row, const QString &col) const
{
    QString url
        = m_serviceUrl + QStringLiteral("/um/php/meteorogram_map_um.php?ntype=%ntype%&row=%row%&col=%col%&lang=%lang%");
    return url.replace(QLatin1String("%ntype%"), ntype)
        .replace(QLatin1String("%row%"), row)
        .replace(QLatin1String("%col%"), col)
        .replace(QLatin1String("%lang%"), lang);
}

void MeteogramClient::askPageAhead(const City &place)
{
    m_pageAhead = std::make_unique<RequestAhead>(QUrl(pageUrl(place.row, place.col)), maxPageBytes);
}

void MeteogramClient::_getPage(QObject *caller, Completion<Forecast> done)
{
    // Every ending of the load passes through here. The QPointer becomes null when the caller is
    // destroyed, and done is then skipped; a successful result is marked with the row and column
    // that were selected when the load began.
    const Finish finish = [caller = QPointer<QObject>(caller), done = std::move(done), row = m_state.cityRow(),
                              col = m_state.cityCol()](Expected<Forecast> result) {
        if (!caller)
            return;
        if (result.isOk()) {
            result.value().row = row;
            result.value().col = col;
        }
        done(std::move(result));
    };
    const QString url = pageUrl(m_state.cityRow(), m_state.cityCol());
    debugPrintEx(lcNetwork, QStringLiteral("-> getPage(mainpage):  ") + url);
    Completion<HttpResponse> onAnswer
        = [this, finish](const Expected<HttpResponse> &answer) { onPage(answer, finish); };
    // onAnswer is copied into take(), because it is still needed for an ordinary request when
    // take() returns false. The context is this client and not the caller, so a load goes on after
    // its caller has gone.
    if (!m_pageAhead || !m_pageAhead->take(QUrl(url), this, onAnswer))
        HttpClient::get(QUrl(url), this, std::move(onAnswer), maxPageBytes);
}

// Here the caller itself is the context, so done is not called once it is gone. The request does
// not use up a page asked for ahead; that one stays for the next load.
void MeteogramClient::latestRun(QObject *caller, Completion<QString> done) const
{
    const QString url = pageUrl(m_state.cityRow(), m_state.cityCol());
    debugPrintEx(lcNetwork, QStringLiteral("-> checkRun(mainpage):  ") + url);
    HttpClient::get(
        QUrl(url), caller,
        [done = std::move(done)](const Expected<HttpResponse> &answer) {
            if (!answer.isOk())
                return done(Expected<QString>::failWith(answer));
            if (answer.value().status != 200) {
                return done(Expected<QString>::fail(
                    QStringLiteral("the page answered with status %1").arg(answer.value().status),
                    { Fault::Kind::Status, answer.value().status }));
            }
            const Expected<QString> body = answer.value().text();
            done(body.isOk() ? Expected<QString>::ok(runStampOf(body.value())) : body);
        },
        maxPageBytes);
}

// The values 2026, 12, 15 and 18 give "2026121518". A variable that is not found adds nothing, so
// the stamp just gets shorter.
QString MeteogramClient::runStampOf(const QString &body)
{
    QString stamp;
    for (const char *name : { "UM_SYYYY", "UM_SMM", "UM_SDD", "UM_SST" })
        stamp += _getMeteoJSVarS(body, QLatin1String(name));
    return stamp;
}

void MeteogramClient::onPage(const Expected<HttpResponse> &answer, const Finish &finish)
{
    if (!answer.isOk()) {
        warningPrintEx(lcNetwork, QStringLiteral("<!> Error during HTTP request: ") + loggable(answer.error()));
        return finish(Expected<Forecast>::failWith(answer));
    }
    if (answer.value().status != 200)
        return completeWithHeldPicture(finish, { Fault::Kind::Status, answer.value().status });
    const Expected<QString> body = answer.value().text();
    if (!body.isOk())
        return finish(Expected<Forecast>::failWith(body));

    // Set only once a 200 page has been decoded: after the failures above, the stamp of the
    // earlier page stays in place. A page that names no run empties it, and the picture is still
    // requested; afterPage() later uses the stamp to explain a failure.
    m_runStamp = runStampOf(body.value());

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

Fault MeteogramClient::afterPage(Fault fault) const
{
    // Without a run the picture's address is no chart's: whatever failed after, that is why.
    return Forecast::runTimeOf(m_runStamp) ? fault : Fault { Fault::Kind::NoRun };
}

void MeteogramClient::onPicture(const Expected<bool> &downloaded, const Finish &finish)
{
    if (!downloaded.isOk()) {
        warningPrintEx(
            lcPicture, QStringLiteral("<!> The picture could not be loaded: ") + loggable(downloaded.error()));
        return finish(Expected<Forecast>::fail(downloaded.error(), afterPage(downloaded.fault())));
    }

    // The size before any crop, whether the picture is new or held on from an earlier load.
    m_pictureWidth = _picture.width();
    m_pictureHeight = _picture.height();
    debugPrintEx(lcPicture, QStringLiteral("-> Image size: %1x%2").arg(m_pictureWidth).arg(m_pictureHeight));
    _lastLoadMs = m_clock.nowMillis();
    // The value is true only for a newly downloaded picture. When an earlier one is held on, its
    // own download time is kept, so loadedAtMs tells the age of the picture shown and not of the
    // last attempt.
    if (downloaded.value())
        m_pictureLoadedMs = _lastLoadMs;

    // A picture held on after a status other than 200 may have lost its band already.
    if (m_state.advRemoved() && !_picture.headerRemoved()) {
        const Outcome cropped = _picture.imageCrop(_picture.width(), _picture.height());
        if (!cropped.isOk())
            return finish(Expected<Forecast>::failWith(cropped));
    }
    // A 200 answer that held no picture is no chart; after another status the held one shows.
    const Fault nothingHeld
        = downloaded.value() ? Fault { Fault::Kind::Unusable } : Fault { Fault::Kind::Status, _picture.lastStatus() };
    completeWithHeldPicture(finish, afterPage(nothingHeld));
}

// Also reached straight from onPage() when the page's status is not 200. That load has then set
// neither stamp, cache buster nor size, so the forecast carries the values left by the steps that
// ran before it.
void MeteogramClient::completeWithHeldPicture(const Finish &finish, Fault nothingHeld)
{
    Expected<DisplayImage> image = _picture.imageAsPng();
    if (!image.isOk())
        return finish(Expected<Forecast>::fail(image.error(), nothingHeld));
    Forecast forecast;
    forecast.image = std::move(image.value());
    forecast.runStamp = m_runStamp;
    forecast.cacheBuster = m_cacheBuster;
    forecast.pictureSize = QSize(m_pictureWidth, m_pictureHeight);
    forecast.pictureBytes = _picture.heldBytes();
    forecast.loadedAtMs = m_pictureLoadedMs;
    finish(Expected<Forecast>::ok(std::move(forecast)));
}

QString MeteogramClient::pictureAddressRefusal(const QUrl &url) const
{
    if (!HttpClient::isFetchable(url))
        return QStringLiteral("the picture address is not an http or https address: ");
    // Only a step down is refused: an https service rules out an http picture address, while an
    // http service accepts both.
    const bool secureService = QUrl(m_serviceUrl).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (secureService && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("the picture address lowers the service's https to http: ");
    return {};
}

// Needs m_runStamp to be set from the page first, as it fills %fdate%. The cache buster is cut to
// whole seconds, 1700000000123 ms becoming "1700000000". A placeholder that the template lacks is
// simply not used.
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

// The body has to begin with the script tag, in any letter case and with nothing before it; other
// pages give the empty text. The first match counts, and no spaces may stand around the equals
// sign: UM_SMM="07" gives "07", with its leading zero kept.
QString MeteogramClient::_getMeteoJSVarS(const QString &body, const QString &name)
{
    static const QLatin1String opening("<script language='javascript'>");
    if (body.isEmpty() || !body.startsWith(opening, Qt::CaseInsensitive))
        return QString();
    const QRegularExpression assignment(QRegularExpression::escape(name) + QStringLiteral("=\"([0-9]*)\""));
    return assignment.match(body).captured(1);
}
