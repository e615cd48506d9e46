#pragma once

#include "chartreading.h"
#include "desktopchoices.h"
#include "forecast.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// When the application gives notice on the desktop, and what the notice says: a newer model run
// that the quiet check found, and rain in the hours just ahead on a chart just loaded, each while
// the user's choice of it is on. Rain is told once per run and place in a run of the application:
// a newer run or another place may tell it again.
class NoticeRule {
public:
    // How far ahead of now rain is news.
    static constexpr qint64 rainAheadMs = 3 * 3'600'000;

    // «Новый прогноз для г. Калининград: расчёт 02.01 06 UTC»; nothing when the stamp names no run.
    static std::optional<QString> newRun(
        const DesktopChoices::Values &choices, const City &place, const QString &runStamp);

    // «Калининград: дождь с 15:00, до 2 мм/ч» for the reading of `shown`, a chart of the latest
    // load (a kept chart is old news), whose run starts at `run`; remembered as told.
    std::optional<QString> rain(const DesktopChoices::Values &choices, const Forecast &shown,
        const ChartReading &reading, const QDateTime &run, qint64 nowMs);

private:
    // The runs and places whose rain has been told: a few in a run of the application.
    QList<std::pair<QString, City>> m_rainTold;
};
