#pragma once

#include <QImage>
#include <QList>
#include <QPen>
#include <QRect>
#include <QString>

#include <array>

class QPainter;

// Draws a made-up meteogram of one grid point and run, laid out as the service lays out its own:
// a 120-row advertising band on top, then 660 rows with a text strip and seven panels
// (temperature, precipitation, pressure, wind, wind direction, visibility, cloud cover) at the
// service's rows, each framed by dark lines one pixel wide. The panels' sides stand at the columns
// the service draws them at: 62 and 477 in a picture 540 wide, for the hours 1 and 60 after the
// run; 68 and 561 in one 630 wide, for the hours 1 and 78; other widths scale the first. Curves,
// fills and bars are in the service's colours, over dotted grid lines with their values written on
// both sides in the service's digit font. The weather is a pure function of row, column and
// stamp, so the same inputs always give the same picture.
class MeteogramPainter {
public:
    static constexpr int headerHeight = 120;
    static constexpr int height = headerHeight + 660;

    // What the picture shows at one whole hour after the run: the values the curves are drawn
    // through at that hour's column, and the bar and dash over the hour before it.
    struct HourValues {
        int hour;
        double temperature; // °C
        double precipitation; // mm/h, its bar's height
        double pressure; // hPa
        double wind; // m/s, the mean wind
        double gusts; // m/s
    };

    MeteogramPainter(const QString &row, const QString &col, const QString &stamp, int width);

    // width x height; a null image for a width below 1.
    QImage paint() const;
    // From the first hour of the axis to its last.
    QList<HourValues> values() const;

private:
    // Values mapped linearly to rows, with grid lines at every step from low to high.
    struct Scale {
        double low;
        double high;
        double step;
        double lowY; // where low lies, as a y of the picture
        double highY;
        double y(double value) const { return lowY + (value - low) * (highY - lowY) / (high - low); }
    };
    // The columns of the frame lines and the hours after the run at them.
    struct Axis {
        int leftColumn;
        int rightColumn;
        int firstHour;
        int lastHour;
    };
    static Axis axisOf(int width);
    // One of the weather's functions of the hour after the run.
    using Quantity = double (MeteogramPainter::*)(double) const;

    QRect panel(int index) const;
    Scale scaleOf(int panelIndex, double low, double high, double step, bool fromBottom) const;
    Scale visibilityScale() const;
    void paintHeader(QPainter &painter) const;
    void paintTextStrip(QPainter &painter) const;
    void paintNights(QPainter &painter, const QRect &area) const;
    void paintGrid(QPainter &painter, const QRect &area, const Scale &scale) const;
    void paintFrame(QPainter &painter, const QRect &area) const;
    void paintHourLabels(QPainter &painter) const;
    void paintTemperature(QPainter &painter, const Scale &scale) const;
    void paintPrecipitation(QPainter &painter, const Scale &scale) const;
    void paintPressure(QPainter &painter, const Scale &scale) const;
    void paintWind(QPainter &painter, const Scale &scale) const;
    void paintWindDirection(QPainter &painter) const;
    void paintVisibility(QPainter &painter) const;
    void paintClouds(QPainter &painter) const;
    // A panel filled from its bottom up to a quantity, in a colour by the value; a curve through
    // its whole hours.
    void paintFill(
        QPainter &painter, int panelIndex, const Scale &scale, Quantity quantity, QColor (*colour)(double)) const;
    void paintCurve(QPainter &painter, int panelIndex, const Scale &scale, Quantity quantity, const QPen &pen) const;
    // Every text of the picture but the scales' numbers goes through here, in one font.
    static void paintLabel(QPainter &painter, const QRectF &box, int alignment, const QString &text);

    double temperature(double hour) const;
    double dewPoint(double hour) const;
    double precipitation(double hour) const;
    double pressure(double hour) const;
    double windSpeed(double hour) const;
    double gusts(double hour) const;
    double windDirection(double hour) const;
    double visibility(double hour) const;
    double cloudCover(int layer, double hour) const;

    // The middle of an hour's column: the frame columns' middles at the first and last hours.
    double x(double hour) const;
    // The hour after the run at the middle of a column.
    double hourAt(int column) const;

    QString m_row;
    QString m_col;
    QString m_stamp;
    int m_runHour = 0;
    double m_baseTemperature = 0;
    std::array<double, 8> m_phases {};
    int m_width;
    Axis m_axis;
};
