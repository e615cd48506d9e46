#pragma once

#include "hourreading.h"

#include <QList>

// Every hour of a picture, in order.
struct ChartReading {
    QList<HourReading> hours;

    // No value read at all.
    bool isEmpty() const;
};
