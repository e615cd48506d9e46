#include "localtime.h"

QDateTime LocalTime::at(qint64 msSinceEpoch)
{
    // Qt's local time goes through the C library's tzset() and localtime_r() at each conversion.
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::LocalTime);
}
