/*
 * Answers GET requests for the page, picture, position search and update document with made-up
 * content. A handler checks the method, then configured misbehaviours, then the ordinary answers
 * by path. The page names a run computed from the clock; the picture takes its run from the query,
 * so the two are tied together by the client alone. Drawn pictures pass through a cache that
 * belongs to the handler and outlives single requests.
 */
#include "meteogramstandin.h"

#include "gridprojection.h"
#include "meteogrampainter.h"

#include <QBuffer>
#include <QCache>
#include <QUrlQuery>

#include <cmath>
#include <memory>

namespace {

// An image that can't be encoded, such as the null one painted for a width below 1, gives empty
// bytes, which the handler turns into a 500.
QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
}

// A model run is published some hours after its nominal time.
constexpr qint64 publicationDelaySeconds = 4 * 3600;

// Drawing and encoding a picture takes tens of milliseconds, which a client would count as the
// service's time: each picture is drawn once per place and run, then served as kept.
class PictureShelf {
public:
    QByteArray png(const QUrlQuery &query, int width)
    {
        const QString row = query.queryItemValue(QStringLiteral("row"));
        const QString col = query.queryItemValue(QStringLiteral("col"));
        const QString stamp = query.queryItemValue(QStringLiteral("fdate"));
        // The separators keep row 1, column 23 apart from row 12, column 3. The width is left out
        // because a shelf serves one handler, whose width is fixed; sharing a shelf between widths
        // would need it in the key.
        const QString key = row + QLatin1Char('/') + col + QLatin1Char('/') + stamp;
        if (const QByteArray *kept = m_kept.object(key))
            return *kept;
        const QByteArray drawn = encodePng(MeteogramStandIn::picture(row, col, stamp, width));
        // The cache owns the new array and may delete it at a later insert, so callers get a
        // QByteArray by value, not the pointer. Each entry costs the default 1, making the limit
        // 64 pictures. A failed drawing isn't kept, so the next request tries again.
        if (!drawn.isEmpty())
            m_kept.insert(key, new QByteArray(drawn));
        return drawn;
    }

private:
    // A few places' worth; a client asking for many places gets them drawn again.
    QCache<QString, QByteArray> m_kept { 64 };
};

std::optional<double> degreesIn(const QUrlQuery &query, const QString &name)
{
    bool ok = false;
    const double value = query.queryItemValue(name).toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// The service's answer to a search by position: a redirect to the page of its grid point,
// relative to the search's own address.
StandInResponse searchAnswer(const QUrlQuery &query)
{
    const std::optional<double> latitude = degreesIn(query, QStringLiteral("NALL"));
    const std::optional<double> longitude = degreesIn(query, QStringLiteral("EALL"));
    if (!latitude || !longitude)
        return StandInResponse::status(400);
    // Resolved against the search's directory, /um/php/, this gives pagePath; moving either path
    // means changing this one too.
    QByteArray location = "./meteorogram_map_um.php?ntype=0u";
    if (const std::optional<GridPoint> point = GridProjection::estimate({ *latitude, *longitude }))
        location += "&row=" + QByteArray::number(point->row) + "&col=" + QByteArray::number(point->col);
    return StandInResponse::redirect(location + "&lang=pl", 301);
}

} // namespace

StandInServer::Handler MeteogramStandIn::handler(const Options &options)
{
    // Shared by the handler's copies.
    const auto shelf = std::make_shared<PictureShelf>();
    // The options are captured by value, so the handler doesn't depend on the caller's object,
    // which may be the temporary default argument.
    return [options, shelf](const StandInRequest &request) {
        if (request.method != "GET")
            return StandInResponse::status(404);
        const QUrl url = request.url();
        const QString path = url.path();
        // Misbehaviours come before the ordinary answers, so a picture misbehaviour wins even over
        // fixed pictureBytes.
        if (path == QLatin1String(pagePath) && options.pageMisbehaviour)
            return StandInResponse::misbehaving(*options.pageMisbehaviour, "text/html; charset=utf-8");
        if (path == QLatin1String(picturePath) && options.pictureMisbehaviour)
            return StandInResponse::misbehaving(*options.pictureMisbehaviour, "image/png");
        if (path == QLatin1String(lookupPath) && options.lookupMisbehaviour)
            return StandInResponse::misbehaving(*options.lookupMisbehaviour, "text/html; charset=utf-8");
        if (path == QLatin1String(pagePath)) {
            // Worked out at each request, so a long-running server moves on to the next run.
            const QString stamp = latestRunStamp(QDateTime::currentDateTimeUtc());
            return StandInResponse::ok("text/html; charset=utf-8", page(stamp));
        }
        if (path == QLatin1String(picturePath) && !options.pictureBytes.isEmpty())
            return StandInResponse::ok("image/png", options.pictureBytes);
        if (path == QLatin1String(picturePath)) {
            const QByteArray png = shelf->png(QUrlQuery(url), options.pictureWidth);
            return png.isEmpty() ? StandInResponse::status(500) : StandInResponse::ok("image/png", png);
        }
        if (path == QLatin1String(lookupPath))
            return searchAnswer(QUrlQuery(url));
        if (path == QLatin1String(updateInfoPath))
            return StandInResponse::ok("application/json", options.updateInfo);
        return StandInResponse::status(404);
    };
}

QImage MeteogramStandIn::picture(const QString &row, const QString &col, const QString &stamp, int width)
{
    return MeteogramPainter(row, col, stamp, width).paint();
}

QByteArray MeteogramStandIn::page(const QString &stamp)
{
    // %1 year, %2 month, %3 day, %4 hour of the run.
    static const auto layout = QLatin1String(
        R"(<script language='javascript'>var UM_SYYYY="%1";var UM_SMM="%2";var UM_SDD="%3";var UM_SST="%4";</script>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>UM 4 km meteogram</title>
</head>
<body bgcolor="#ffffff">
<div id="header"><b>Model UM, grid 4 km</b> &mdash; start of forecast: %1-%2-%3 %4 UTC</div>
<div id="map"><img src="/um/metco/map_um.png" usemap="#grid" alt="map"></div>
<p>Click on the map to see the meteogram of a grid point.</p>
</body>
</html>
)");
    // The multi-argument arg fills all places in one pass, including the repeated ones in the
    // heading.
    return QString(layout).arg(stamp.mid(0, 4), stamp.mid(4, 2), stamp.mid(6, 2), stamp.mid(8, 2)).toUtf8();
}

QString MeteogramStandIn::latestRunStamp(const QDateTime &now)
{
    // Subtracting before splitting off the date lets the day roll back: 03:59 on the 2nd becomes
    // 23:59 on the 1st, and 23 / 6 * 6 gives run 18 of the 1st. At 04:00 it becomes run 00 of the
    // 2nd.
    const QDateTime published = now.toUTC().addSecs(-publicationDelaySeconds);
    const int runHour = published.time().hour() / 6 * 6;
    return published.date().toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral("%1").arg(runHour, 2, 10, QLatin1Char('0'));
}
