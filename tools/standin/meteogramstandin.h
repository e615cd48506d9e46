#pragma once

#include "standinserver.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

// Kept outside MeteogramStandIn: a nested struct with member initialisers cannot be the
// default argument of its enclosing class's functions.
struct MeteogramStandInOptions {
    int pictureWidth = 540;
    // When not empty, served as every picture instead of a drawn one: a real picture for demos.
    QByteArray pictureBytes;
    QByteArray updateInfo = R"({"update_url":"false","url":"","build":"1"})";
    // The page, the picture and the search by position misbehaving on purpose, every time they
    // are asked for; without one they answer as the service does.
    std::optional<StandInResponse::Misbehaviour> pageMisbehaviour;
    std::optional<StandInResponse::Misbehaviour> pictureMisbehaviour;
    std::optional<StandInResponse::Misbehaviour> lookupMisbehaviour;
};

// The meteogram service and the update-info server as the application sees them, made up
// but believable: the page naming the latest model run, the picture, the search of a position's
// grid point, the update document.
class MeteogramStandIn {
public:
    using Options = MeteogramStandInOptions;

    static constexpr auto pagePath = "/um/php/meteorogram_map_um.php";
    static constexpr auto picturePath = "/um/metco/mgram_pict.php";
    static constexpr auto lookupPath = "/um/php/mgram_search.php";
    static constexpr auto updateInfoPath = "/update-info.json";

    // GET of the page, the picture (for any query), the search and the update-info document;
    // 404 else. The search of NALL=<latitude>&EALL=<longitude> answers 301 to the page of the
    // grid point that GridProjection estimates, a page address without a row and column for a
    // position outside the grid, and 400 when either number is missing or no number.
    // The picture of a row, col and fdate is drawn at its first request and its bytes are
    // served as they are at the later ones (whatever else the query holds), so that a client
    // that asked once before times an answer does not count the drawing.
    static StandInServer::Handler handler(const Options &options = {});

    // A width x 780 picture: the 120-row advertising band, then the chart in the service's rows.
    static QImage picture(const QString &row, const QString &col, const QString &stamp, int width = 540);

    // The page naming the run of a 10-digit stamp YYYYMMDDHH.
    static QByteArray page(const QString &stamp);

    // The run the service names at that moment: the latest 00, 06, 12 or 18 UTC run that is
    // at least 4 hours old, as YYYYMMDDHH.
    static QString latestRunStamp(const QDateTime &now);
};
