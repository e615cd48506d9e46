#pragma once

#include <QRect>

// Where a picture's panels lie: the frame's columns, the hours at them (the hours between lie
// evenly between them) and the frame rectangles of the panels read, frame lines included.
struct PanelGeometry {
    int leftColumn = 0;
    int rightColumn = 0;
    int firstHour = 0;
    int lastHour = 0;
    QRect temperature;
    QRect precipitation;
    QRect pressure;
    QRect wind;
};
