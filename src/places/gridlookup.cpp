#include "gridlookup.h"

#include "asciidigits.h"
#include "httpclient.h"
#include "log.h"

#include <QUrlQuery>

#include <cmath>

namespace {

constexpr auto searchPath = QLatin1String("/um/php/mgram_search.php");
// The answer is a redirect: its body, if any, is a line of markup.
constexpr qint64 maxAnswerBytes = 64 * 1024;

// Four decimals are about 10 m, far finer than the 4 km grid. QString::number writes a dot in
// every locale; adding zero turns a negative zero, which prints as "-0.0000", into zero.
QString degrees(double value)
{
    // For example, -0.00001 is scaled to -0.1 and rounded to negative zero, which the added zero
    // turns into "0.0000".
    return QString::number(std::round(value * 1e4) / 1e4 + 0.0, 'f', 4);
}

// The value of a query member given once, in ASCII digits.
std::optional<int> wholeNumber(const QUrlQuery &query, const QString &name)
{
    const QStringList values = query.allQueryItemValues(name, QUrl::FullyDecoded);
    // A member given twice is refused, not settled by picking one. The digit check also keeps out
    // signs and spaces that toInt would accept.
    if (values.size() != 1 || !isAsciiDigits(values.first()))
        return std::nullopt;
    bool ok = false;
    const int number = values.first().toInt(&ok);
    // toInt fails for digits that overflow an int, and the result is then none.
    return ok ? std::optional(number) : std::nullopt;
}

Expected<GridPoint> pointIn(const Expected<HttpResponse> &answer)
{
    // Every failure's text is one the log may carry as it is: what came from outside is quoted.
    if (!answer.isOk())
        return Expected<GridPoint>::fail(loggable(answer.error()), answer.fault());
    const HttpResponse &response = answer.value();
    if (response.status != 301) {
        return Expected<GridPoint>::fail(QStringLiteral("the search answered with status %1").arg(response.status),
            { Fault::Kind::Status, response.status });
    }
    const QByteArray location = response.header("Location").value_or(QByteArray());
    if (const std::optional<GridPoint> point = GridLookup::pointOf(location))
        return Expected<GridPoint>::ok(*point);
    return Expected<GridPoint>::fail(
        QStringLiteral("the search's Location names no grid point: %1").arg(loggable(QByteArrayView(location))),
        { Fault::Kind::Unusable });
}

} // namespace

QUrl GridLookup::address(const QUrl &serviceBase, GeoPosition position)
{
    QUrl url = serviceBase;
    QString path = url.path();
    // Avoids a double slash, since searchPath begins with one: a base path "/a/" gives
    // "/a/um/php/mgram_search.php".
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + searchPath);
    url.setQuery(QStringLiteral("NALL=%1&EALL=%2").arg(degrees(position.latitude), degrees(position.longitude)));
    return url;
}

std::optional<GridPoint> GridLookup::pointOf(const QByteArray &location)
{
    // Only the query is looked at, so a relative Location needs no resolving.
    const QUrlQuery query(QUrl::fromEncoded(location));
    const std::optional<int> row = wholeNumber(query, QStringLiteral("row"));
    const std::optional<int> col = wholeNumber(query, QStringLiteral("col"));
    if (!row || !col)
        return std::nullopt;
    return GridPoint::inside(*row, *col);
}

void GridLookup::find(const QUrl &serviceBase, GeoPosition position, QObject *context, Completion<GridPoint> done)
{
    const auto end = [done = std::move(done)](const Expected<GridPoint> &point) {
        if (!point.isOk())
            warningPrintEx(lcNetwork, QStringLiteral("<!> The grid point was not found: ") + point.error());
        done(point);
    };
    if (!position.isOnEarth()) {
        const QString error = QStringLiteral("%1, %2 is no position on Earth")
                                  .arg(QString::number(position.latitude), QString::number(position.longitude));
        QMetaObject::invokeMethod(
            context, [end, error] { end(Expected<GridPoint>::fail(error)); }, Qt::QueuedConnection);
        return;
    }
    const QUrl url = address(serviceBase, position);
    debugPrintEx(lcNetwork, QStringLiteral("-> findGridPoint(search):  ") + loggable(url.toString()));
    HttpClient::get(
        url, context, [end](const Expected<HttpResponse> &answer) { end(pointIn(answer)); }, maxAnswerBytes,
        HttpClient::Redirects::Keep);
}
