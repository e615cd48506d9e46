#pragma once

#include "forecast.h"

#include <functional>
#include <optional>

class ChartCache;
class QObject;
class Clock;

// The forecasts that the application keeps to show while a load runs or after it failed: each
// load's forecast goes to the chart cache on disk, and the last one found or kept stays decoded,
// so the builds of one place read and decode its file once. A kept picture is decoded on a worker
// thread, so that no frame waits for it.
class KeptForecasts {
public:
    KeptForecasts(ChartCache &cache, const Clock &clock);

    // A load's forecast, shown with the band cut off or not: kept on disk as it was downloaded.
    // A forecast whose picture is not a fresh download (held on after an error status) is not
    // kept again. A failed write is logged; the forecast shows all the same.
    void keep(const Forecast &loaded, bool bandRemoved);
    // The place's kept forecast as it would show, band cut off or not, while its forecast still
    // runs: `found` gets it, at once when it is decoded already, else once it is, unless
    // `context` has gone by then; it is not called when there is none, it has run out, or it no
    // longer decodes.
    // The chart kept for the place's grid point comes under the place's name.
    void find(
        const City &place, bool bandRemoved, QObject *context, const std::function<void(const Forecast &)> &found);

private:
    // The kept chart's picture decoded and cropped as a load would show it.
    static std::optional<Forecast> decoded(const Forecast &kept, bool bandRemoved);
    // The last one decoded, when it is still running at this moment.
    std::optional<Forecast> running() const;

    ChartCache &m_cache;
    const Clock &m_clock;
    // The last forecast kept or found, as it shows, and whether its band was cut off.
    std::optional<Forecast> m_last;
    bool m_lastBandRemoved = false;
};
