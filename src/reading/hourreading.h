#pragma once

#include <optional>

// The forecast's values for one hour, as read off the picture; each is absent where the picture
// does not show it with confidence.
struct HourReading {
    int hoursAfterRun = 0;
    std::optional<double> temperature; // °C at 2 m
    std::optional<double> precipitation; // mm/h over the hour before
    std::optional<double> pressure; // hPa at sea level
    std::optional<double> wind; // m/s, mean
    std::optional<double> gusts; // m/s, over the hour before
};
