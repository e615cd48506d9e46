#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

// The legend of the chart's panels in Russian: for each panel its name and unit, and for
// each kind of line, bar or block a small sample in the chart's colours.
class LegendPainter {
public:
    static constexpr int width = 256;
    static constexpr int height = 720;

    static QImage paint();

private:
    enum class Sample { Line, DashedLine, Bar, Arrow, Block };
    struct Entry {
        QString text;
        bool heading = false;
        Sample sample = Sample::Line;
        QColor color = Qt::transparent;
    };

    static void paintSample(QPainter &painter, const QRect &area, Sample sample, const QColor &color);
};
