#pragma once

#include "chartlayout.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>

#include <optional>

// The hour axis of one meteogram picture of a run: the hours after the run run linearly from the
// left frame line of the picture's plot to the right one (`ChartLayout`). Coordinates are those of
// the shown picture, with or without its header band; the pixel of column c spans x from c to
// c + 1.
class HourAxis {
public:
    // The axis of a picture of the run that started at `run`, when its frame lines are found;
    // nothing for any other picture: a line that might be in the wrong place is never drawn.
    static std::optional<HourAxis> measure(const QImage &shown, QDateTime run);

    // From the left frame column to the right one, from the top of the first panel to the bottom
    // of the last, in the shown picture's pixels.
    QRectF plot() const;
    QDateTime firstHour() const;
    QDateTime lastHour() const;
    // Where an instant lies, as an x of the shown picture: the first hour in the middle of the
    // left frame column, the last in the middle of the right one. Nothing before the first hour,
    // and nothing from the last on: that forecast has ended.
    std::optional<qreal> xOf(qint64 msSinceEpoch) const;

    struct Hour {
        QDateTime time; // UTC
        qreal x;
    };
    // The whole hour of the axis nearest to an x of the plot; nothing off the plot.
    std::optional<Hour> hourAt(qreal x) const;

private:
    HourAxis(ChartLayout layout, QDateTime run);

    ChartLayout m_layout;
    QDateTime m_run;
};
