#pragma once

#include <QDateTime>

// Instants as the desktop's clock shows them (`date`): in the zone the C library uses, read anew
// at each call, so that a zone changed while the application runs is followed and each instant
// has its own summer time. Not QTimeZone::systemTimeZone(): Qt reads TZ=UTC-14 as 14 h behind UTC
// where POSIX means ahead, and finds no zone at all for a name it does not know (a typo, a
// trailing space, no tzdata), where the C library uses UTC.
namespace LocalTime {

QDateTime at(qint64 msSinceEpoch);

} // namespace LocalTime
