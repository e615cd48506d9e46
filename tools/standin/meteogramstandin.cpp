#include "meteogramstandin.h"

#include "meteogrampainter.h"

#include <QBuffer>
#include <QUrlQuery>

namespace {

QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
}

// A model run is published some hours after its nominal time.
constexpr qint64 publicationDelaySeconds = 4 * 3600;

} // namespace

StandInServer::Handler MeteogramStandIn::handler(const Options &options)
{
    return [options](const StandInRequest &request) {
        if (request.method != "GET")
            return StandInResponse::status(404);
        const QUrl url = request.url();
        const QString path = url.path();
        if (path == QLatin1String(pagePath)) {
            const QString stamp = latestRunStamp(QDateTime::currentDateTimeUtc());
            return StandInResponse::ok("text/html; charset=utf-8", page(stamp));
        }
        if (path == QLatin1String(picturePath)) {
            const QUrlQuery query(url);
            const QByteArray png = encodePng(
                picture(query.queryItemValue(QStringLiteral("row")),
                        query.queryItemValue(QStringLiteral("col")),
                        query.queryItemValue(QStringLiteral("fdate")), options.pictureWidth));
            return png.isEmpty() ? StandInResponse::status(500)
                                 : StandInResponse::ok("image/png", png);
        }
        if (path == QLatin1String(updateInfoPath))
            return StandInResponse::ok("application/json", options.updateInfo);
        return StandInResponse::status(404);
    };
}

QImage MeteogramStandIn::picture(const QString &row, const QString &col, const QString &stamp,
                                 int width)
{
    return MeteogramPainter(row, col, stamp, width).paint();
}

QByteArray MeteogramStandIn::page(const QString &stamp)
{
    const QByteArray digits = stamp.toLatin1();
    const QByteArray year = digits.mid(0, 4);
    const QByteArray month = digits.mid(4, 2);
    const QByteArray day = digits.mid(6, 2);
    const QByteArray hour = digits.mid(8, 2);
    return "<script language='javascript'>"
           "var UM_SYYYY=\"" + year + "\";var UM_SMM=\"" + month + "\";var UM_SDD=\"" + day
           + "\";var UM_SST=\"" + hour + "\";"
           "</script>\n"
           "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
           "<title>UM 4 km meteogram</title>\n</head>\n"
           "<body bgcolor=\"#ffffff\">\n"
           "<div id=\"header\"><b>Model UM, grid 4 km</b> &mdash; start of forecast: "
           + year + "-" + month + "-" + day + " " + hour + " UTC</div>\n"
           "<div id=\"map\"><img src=\"/um/metco/map_um.png\" usemap=\"#grid\" alt=\"map\"></div>\n"
           "<p>Click on the map to see the meteogram of a grid point.</p>\n"
           "</body>\n</html>\n";
}

QString MeteogramStandIn::latestRunStamp(const QDateTime &now)
{
    const QDateTime published = now.toUTC().addSecs(-publicationDelaySeconds);
    const int runHour = published.time().hour() / 6 * 6;
    return published.date().toString(QStringLiteral("yyyyMMdd"))
           + QStringLiteral("%1").arg(runHour, 2, 10, QLatin1Char('0'));
}
