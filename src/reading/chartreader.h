#pragma once
// Placeholder until the reader lands: the interface it gives.
#include <QImage>
#include <QList>
#include <QRect>
#include <optional>
struct HourReading {
    int hoursAfterRun;
    std::optional<double> temperature, precipitation, pressure, wind, gusts;
};
struct ChartReading {
    QList<HourReading> hours;
    bool isEmpty() const
    {
        for (const HourReading &h : hours)
            if (h.temperature || h.precipitation || h.pressure || h.wind || h.gusts)
                return false;
        return true;
    }
};
struct PanelGeometry {
    int leftColumn, rightColumn, firstHour, lastHour;
    QRect temperature, precipitation, pressure, wind;
};
namespace ChartReader {
ChartReading read(const QImage &picture, const PanelGeometry &geometry);
}
