/*
 * Looks for the presence of values, so a reading of 0.0 counts and a list without hours is empty.
 */
#include "chartreading.h"

#include <algorithm>

bool ChartReading::isEmpty() const
{
    return std::none_of(hours.begin(), hours.end(), [](const HourReading &hour) {
        return hour.temperature || hour.precipitation || hour.pressure || hour.wind || hour.gusts;
    });
}
