#pragma once

#include "expected.h"
#include "gridprojection.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

class QObject;

// The service's own grid point for a position: GET <service base>/um/php/mgram_search.php
// ?NALL=<latitude>&EALL=<longitude> (decimal degrees, a dot as the decimal sign) is answered by a
// 301 whose relative Location names the row and column, e.g.
// ./meteorogram_map_um.php?ntype=0u&row=339&col=241&lang=pl (more query members may follow). The
// Location is read, never followed. What the service answers for a place outside its grid is not
// known, so an answer without a row and column inside the grid counts as no grid point.
namespace GridLookup {
// The search's address on the service's base address (scheme, host, optional port and path).
QUrl address(const QUrl &serviceBase, GeoPosition position);
// The grid point that a Location value names: its row and col, each once, in ASCII digits, inside
// the grid; none otherwise.
std::optional<GridPoint> pointOf(const QByteArray &location);
// Asks the service, within the HTTP client's limits, and logs the request and any failure. Fails
// with the request's own failure (no answer, a time limit), Fault::Kind::Status for any status but
// 301, and Fault::Kind::Unusable for a 301 that names no grid point; a position that is not on
// Earth is not sent and fails with Fault::Kind::Other. A failure's text is fit for a log line as
// it is (the Location and any other outside text in it quoted by loggable()). `done` is called
// later, in the context's thread, unless the context goes first.
void find(const QUrl &serviceBase, GeoPosition position, QObject *context, Completion<GridPoint> done);
} // namespace GridLookup
