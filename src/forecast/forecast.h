#pragma once

#include "city.h"
#include "displayimage.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <optional>

// What one forecast load hands to its view: the picture to show and the values that came with
// it. The size is the downloaded picture's before any crop: the mask is chosen and placed by it.
struct Forecast {
    DisplayImage image;
    QString runStamp;
    QString cacheBuster;
    QSize pictureSize;
    // The place it was asked for, and the picture as it was downloaded, then, in ms since the
    // epoch (0 when no picture has been downloaded).
    City place;
    QByteArray pictureBytes;
    qint64 loadedAtMs = 0;
    // Whether it is a kept chart from an earlier run rather than this run's load.
    bool kept = false;

    // The start of the model run that a stamp names (YYYYMMDDHH, UTC), or nothing.
    static std::optional<QDateTime> runTimeOf(const QString &runStamp);
    // Whether the forecast of that run still runs at `nowMs`: its run time + 48 h is ahead.
    static bool isRunning(const QString &runStamp, qint64 nowMs);
};
