#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <array>

class QPainter;

// Draws a made-up meteogram of one grid point and run: an advertising band on top, then
// panels of temperature, precipitation, pressure, wind and cloud cover, on the service's own
// hour axis. Each panel sits between two dark frame lines, one pixel wide, at the columns the
// service draws them at: 62 and 477 in a picture 540 wide, for the hours 1 and 60 after the run;
// 68 and 561 in one 630 wide, for the hours 1 and 78; other widths scale the first. The weather
// is a pure function of row, column and stamp, so the same inputs always give the same picture.
class MeteogramPainter {
public:
    static constexpr int headerHeight = 120;

    MeteogramPainter(const QString &row, const QString &col, const QString &stamp, int width);

    // width x (width + headerHeight); a null image for a width below 1.
    QImage paint() const;

private:
    struct Scale {
        double min;
        double max;
        int steps;
    };
    // The columns of the frame lines and the hours after the run at them.
    struct Axis {
        int leftColumn;
        int rightColumn;
        int firstHour;
        int lastHour;
    };
    static Axis axisOf(int width);

    void paintHeader(QPainter &painter) const;
    void paintTitle(QPainter &painter, const QRectF &area) const;
    void paintPanel(QPainter &painter, const QRectF &area, const QString &label, const Scale &scale) const;
    static void paintFrame(QPainter &painter, const QRectF &area);
    void paintTimeAxis(QPainter &painter, const QRectF &panel) const;
    void paintTemperature(QPainter &painter, const QRectF &area, const Scale &scale) const;
    void paintPrecipitation(QPainter &painter, const QRectF &area, const Scale &scale) const;
    void paintPressure(QPainter &painter, const QRectF &area, const Scale &scale) const;
    void paintWind(QPainter &painter, const QRectF &area) const;
    void paintClouds(QPainter &painter, const QRectF &area) const;

    double temperature(double hour) const;
    double dewPoint(double hour) const;
    double precipitation(double hour) const;
    double pressure(double hour) const;
    double windSpeed(double hour) const;
    double windDirection(double hour) const;
    double cloudCover(int layer, double hour) const;

    QFont font(double pixelSize, bool bold = false) const;
    double x(const QRectF &area, double hour) const;
    static double y(const QRectF &area, const Scale &scale, double value);

    QString m_row;
    QString m_col;
    QString m_stamp;
    int m_runHour = 0;
    double m_baseTemperature = 0;
    std::array<double, 8> m_phases {};
    int m_width;
    Axis m_axis;
    double m_scale; // picture width / 540: sizes of lines, fonts and margins follow it
};
