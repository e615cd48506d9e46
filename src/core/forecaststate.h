#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The forecast state that the screens and the loads share. One instance lives as long as the
// process; everything reads and writes it on the event loop, so nothing guards it.
struct ForecastState
{
    QString cityName = QStringLiteral("Калининград");
    QString cityRow = QStringLiteral("339");
    QString cityCol = QStringLiteral("241");
    bool advRemoved = false;
    QString pictureUrlTemplate;
    QString runStamp;
    QString cacheBuster;
    bool prefsLoaded = false;
    bool packageInfoLoaded = false;
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::optional<QJsonObject> citiesDocument;
    std::optional<QJsonObject> updateInfo;
};
