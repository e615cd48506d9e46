/*
 * Makes the addresses of the service's page and pictures, sets up the loads that fetch them and
 * keeps what those loads tell. A load gets the client's methods as bound functions and calls them
 * in order: the page request, the cache buster and picture address, the refusal check, the picture
 * request. Both requests try the answers asked for ahead first and go to the network when there is
 * no match, so askPageAhead helps only when it runs before the load. latestRun stands apart: it
 * reads the run from the page and changes none of the kept values.
 */
#include "meteogramclient.h"

#include "clock.h"
#include "forecastahead.h"
#include "forecastload.h"
#include "forecaststate.h"
#include "log.h"
#include "replaceablework.h"

#include <functional>

namespace {

// The service's page is a few kilobytes of markup: a megabyte is far more than it ever sends.
constexpr qint64 maxPageBytes = 1 << 20;

} // namespace

MeteogramClient::MeteogramClient(const ForecastState &state, QString serviceUrl, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_serviceUrl(std::move(serviceUrl))
    , m_clock(clock)
{
}

MeteogramClient::~MeteogramClient() = default;

QString MeteogramClient::pageUrl(const GridPoint &point) const
{
    QString url
        = m_serviceUrl + QStringLiteral("/um/php/meteorogram_map_um.php?ntype=%ntype%&row=%row%&col=%col%&lang=%lang%");
    return url.replace(QLatin1String("%ntype%"), ntype)
        .replace(QLatin1String("%row%"), point.rowText())
        .replace(QLatin1String("%col%"), point.colText())
        .replace(QLatin1String("%lang%"), lang);
}

void MeteogramClient::askPageAhead(const City &place)
{
    // Made in the network thread from values of now: the clock outlives the client.
    ForecastAhead::AddressFor addressFor
        = [pictureTemplate = m_state.pictureUrlTemplate(), point = place.point, serviceUrl = m_serviceUrl,
              &clock = m_clock](const QString &runStamp) -> std::optional<ForecastAhead::PictureAddress> {
        // Handed back together with the address, so that a load can later rebuild the same address
        // from the same second.
        const QString cacheBuster = cacheBusterAt(clock);
        const QString url = pictureUrlOf(pictureTemplate, runStamp, point, cacheBuster);
        // The same check as a load makes: an address that it would refuse is not asked for ahead
        // either.
        if (!pictureAddressRefusalOf(serviceUrl, QUrl(url)).isEmpty())
            return std::nullopt;
        return ForecastAhead::PictureAddress { url, runStamp, cacheBuster };
    };
    // An earlier ForecastAhead is destroyed here, which ends whatever it still had on its way.
    m_ahead = std::make_unique<ForecastAhead>(QUrl(pageUrl(place.point)), maxPageBytes, std::move(addressFor));
    warmUpPictureServer();
}

void MeteogramClient::warmUpPictureServer() const
{
    // The picture's address needs the run that the page names, but its server is the template's:
    // its handshake need not wait for the page's answer.
    HttpClient::warmUp(QUrl(m_state.pictureUrlTemplate()));
}

ForecastLoad *MeteogramClient::_getPage(QObject *owner, Completion<Forecast> done)
{
    // makeLoad connects the load's signals before start() runs, so no step of the load can go
    // untold.
    ForecastLoad *load = makeLoad(owner);
    load->start(std::move(done));
    return load;
}

ForecastLoad *MeteogramClient::makeLoad(QObject *owner)
{
    // The load gets its own copy of the place, so a later selection does not move it. The template
    // is different: pictureUrl reads it from the state when the address is made, after the page
    // has answered.
    const City &place = m_state.place();
    ForecastLoad::Service service {
        pageUrl(place.point),
        std::bind_front(&MeteogramClient::askForPage, this),
        std::bind_front(&MeteogramClient::pictureUrl, this),
        std::bind_front(&MeteogramClient::cacheBusterAhead, this),
        std::bind_front(&MeteogramClient::pictureAddressRefusal, this),
        std::bind_front(&MeteogramClient::askForPicture, this),
    };
    auto *load = new ForecastLoad(std::move(service), m_state, m_clock, place, heldFor(place), owner);
    // What each load tells is kept at once, so that the latest values are those of the load that
    // last reached each step. The client is the context: a load that outlives it tells nobody.
    connect(load, &ForecastLoad::pageRead, this, [this](const QString &runStamp) { m_latest.runStamp = runStamp; });
    connect(load, &ForecastLoad::pictureAddressMade, this,
        [this](const QString &cacheBuster) { m_latest.cacheBuster = cacheBuster; });
    connect(load, &ForecastLoad::pictureDownloaded, this, [this](QSize size, qint64 atMs) {
        m_latest.pictureSize = size;
        m_latest.lastLoadMs = atMs;
    });
    // One picture is held for the whole client: a load of another place replaces it.
    connect(load, &ForecastLoad::pictureHeld, this, [this](const HeldPicture &held) { m_held = held; });
    return load;
}

QString MeteogramClient::pictureUrl(const QString &runStamp, const GridPoint &point, const QString &cacheBuster) const
{
    return pictureUrlOf(m_state.pictureUrlTemplate(), runStamp, point, cacheBuster);
}

QString MeteogramClient::pictureUrlOf(
    QString pictureTemplate, const QString &runStamp, const GridPoint &point, const QString &cacheBuster)
{
    // The template is a by-value copy, so the replacements leave the state's template as it was. A
    // placeholder that the template lacks changes nothing, and an empty run stamp just removes
    // %fdate%.
    return pictureTemplate.replace(QLatin1String("%ntype%"), ntype)
        .replace(QLatin1String("%fdate%"), runStamp)
        .replace(QLatin1String("%row%"), point.rowText())
        .replace(QLatin1String("%col%"), point.colText())
        .replace(QLatin1String("%lang%"), lang)
        .replace(QLatin1String("%dummy%"), cacheBuster);
}

QString MeteogramClient::cacheBusterAt(const Clock &clock)
{
    // Whole seconds, rounded down: 12999 ms gives "12", so addresses made within one second are
    // the same.
    return QString::number(clock.nowMillis() / 1000);
}

std::optional<QString> MeteogramClient::cacheBusterAhead(const QString &runStamp, const GridPoint &point) const
{
    const std::optional<ForecastAhead::PictureAddress> ahead
        = m_ahead ? m_ahead->pictureAddress() : std::optional<ForecastAhead::PictureAddress>();
    // The current address is rebuilt with the cache buster used ahead, so only a different run,
    // point or template can make the two differ. If the picture was asked for at second 100 and
    // the load gets here at 103, the rebuilt address still carries 100 and matches; with 103 it
    // would not, and the picture would be fetched twice.
    if (ahead && ahead->url == pictureUrl(runStamp, point, ahead->cacheBuster))
        return ahead->cacheBuster;
    return std::nullopt;
}

bool MeteogramClient::answeredAhead(const City &place) const
{
    if (!m_ahead || !m_ahead->answered(QUrl(pageUrl(place.point))))
        return false;
    const std::optional<ForecastAhead::PictureAddress> ahead = m_ahead->pictureAddress();
    // Both answers being in is not enough: if the template has changed since, the load would make
    // another address. cacheBusterAhead then gives nothing, which never equals a cache buster, and
    // the result is false.
    return ahead && cacheBusterAhead(ahead->runStamp, place.point) == ahead->cacheBuster;
}

void MeteogramClient::askForPicture(const QString &url, QObject *context, Completion<PictureDownload::Answer> done,
    std::shared_ptr<const ReplaceableWork> work)
{
    // `done` is passed on without a move, because the request below still needs it when the offer
    // is not taken.
    if (m_ahead && m_ahead->takePicture(url, context, done))
        return;
    PictureDownload::loadNetworkImage(url, context, std::move(done), std::move(work));
}

HeldPicture MeteogramClient::heldFor(const City &place) const
{
    // The grid point alone decides, so a place with the same point under another name starts from
    // this picture too.
    if (m_held && m_held->place.point == place.point)
        return *m_held;
    // No picture and a zero time: a load that starts from this has nothing to fall back on when
    // the service answers with an error status.
    return { place, {}, {}, 0 };
}

std::shared_ptr<ReplaceableWork> MeteogramClient::askForPage(
    const QUrl &url, QObject *context, Completion<HttpResponse> done)
{
    if (m_ahead) {
        // The work of the request made ahead is returned as the load's own, so replace() reaches
        // it and the picture request joins it. As with the picture, `done` is not moved, since the
        // request below may need it.
        if (std::shared_ptr<ReplaceableWork> ahead = m_ahead->takePage(url, context, done))
            return ahead;
    }
    auto work = std::make_shared<ReplaceableWork>();
    HttpClient::get(url, context, std::move(done), maxPageBytes, HttpClient::Redirects::Follow, work);
    // Needed on this path only: askPageAhead has already warmed the server up for a page taken
    // from ahead.
    warmUpPictureServer();
    return work;
}

void MeteogramClient::latestRun(QObject *caller, Completion<QString> done) const
{
    const QString url = pageUrl(m_state.place().point);
    debugPrintEx(lcNetwork, QStringLiteral("-> checkRun(mainpage):  ") + loggable(url));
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
            // A page that answered 200 but names no run is a success with an empty text, not a
            // failure; the caller has to tell the two apart.
            done(body.isOk() ? Expected<QString>::ok(runStampOf(body.value())) : body);
        },
        maxPageBytes);
}

QString MeteogramClient::runStampOf(const QString &body)
{
    QString stamp;
    // The order of the names is the order of the digits in the stamp: "2024", "05", "07" and "12"
    // give "2024050712". A variable that is not found adds nothing, so the stamp comes out
    // shorter, and empty when none is there.
    for (const char *name : { "UM_SYYYY", "UM_SMM", "UM_SDD", "UM_SST" })
        stamp += _getMeteoJSVarS(body, QLatin1String(name));
    return stamp;
}

QString MeteogramClient::pictureAddressRefusal(const QUrl &url) const
{
    return pictureAddressRefusalOf(m_serviceUrl, url);
}

QString MeteogramClient::pictureAddressRefusalOf(const QString &serviceUrl, const QUrl &url)
{
    // The refusals end in a colon and a space because ForecastLoad appends the address to them; an
    // empty text means that the address may be fetched.
    if (!HttpClient::isFetchable(url))
        return QStringLiteral("the picture address is not an http or https address: ");
    const bool secureService = QUrl(serviceUrl).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // An http service accepts both http and https pictures; only an https service insists on
    // https.
    if (secureService && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("the picture address lowers the service's https to http: ");
    return {};
}

QString MeteogramClient::_getMeteoJSVarS(const QString &body, const QString &name)
{
    static const QLatin1String opening("<script language='javascript'>");
    // The tag must be the very first text of the page, in upper or lower case; anything before it,
    // even a space, means that no variable is read.
    if (body.isEmpty() || !body.startsWith(opening, Qt::CaseInsensitive))
        return QString();
    // The first `name="digits"`, read by hand: a pattern engine would cost more memory than the
    // whole page.
    const QString assignment = name + QStringLiteral("=\"");
    // An occurrence whose value is not digits up to the closing quote is passed over, and the
    // search goes on one character further: in UM_SDD="x" UM_SDD="07" the first stops at x, and
    // the second gives 07. An empty pair of quotes does count, and ends the search with an empty
    // text.
    for (qsizetype at = body.indexOf(assignment); at >= 0; at = body.indexOf(assignment, at + 1)) {
        const qsizetype digits = at + assignment.size();
        qsizetype end = digits;
        while (end < body.size() && body.at(end) >= QLatin1Char('0') && body.at(end) <= QLatin1Char('9'))
            ++end;
        // The bound is checked first, since a page cut off within the digits leaves `end` at its
        // size, where at() must not be called.
        if (end < body.size() && body.at(end) == QLatin1Char('"'))
            return body.mid(digits, end - digits);
    }
    return QString();
}
