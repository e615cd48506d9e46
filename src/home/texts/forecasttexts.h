#pragma once

#include "fault.h"
#include "forecast.h"

#include <QString>

// What the home screen says of a forecast: the line under the heading that names the shown
// chart's model run and when it was loaded, and why a load failed.
namespace ForecastTexts {

// «Расчёт 15.12.2026 06 UTC · загружен в 09:41», or for a kept chart «сохранённый прогноз,
// загружен 15.12 в 07:10»; times of loading in local time (LocalTime). The run part is left out
// when the stamp names no run.
QString runLine(const Forecast &shown);

// When a chart was downloaded, in local time: «загружен 15.12 в 07:10».
QString loadedOn(qint64 loadedAtMs);

// One short sentence for the message bar.
QString failureReason(const Fault &fault);
// The same, when a kept chart stays on screen in place of the one that failed to load.
QString failureReason(const Fault &fault, const Forecast &kept);

} // namespace ForecastTexts
