#pragma once

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

// The hour axis of one meteogram picture, as the service draws it: below the header band each
// panel sits between two dark vertical frame lines that run down the whole plot, and the hours of
// the run run linearly from the left frame line to the right one. Coordinates are those of the
// shown picture (with or without its header band: the crop moves nothing horizontally); the
// pixel of column c spans x from c to c + 1.
class HourAxis {
public:
    // The axis of a picture of a known size whose two frame lines are dark down its first panel;
    // nothing for any other picture, and for a stamp that names no run: a line that might be in
    // the wrong place is never drawn. `downloaded` is the picture's size before any crop.
    static std::optional<HourAxis> measure(const QImage &shown, QSize downloaded, const QString &runStamp);

    // From the left frame column to the right one, from the top of the first panel to the bottom
    // of the last, in the shown picture's pixels.
    QRectF plot() const { return m_plot; }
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
    HourAxis(QRectF plot, QDateTime run, int firstHour, int lastHour);
    qreal xOfHour(qreal hoursFromRun) const;

    QRectF m_plot;
    QDateTime m_run;
    int m_firstHour;
    int m_lastHour;
};
