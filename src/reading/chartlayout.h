#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

// Where the plot of one of the service's meteogram pictures lies, read from the picture itself:
// each panel is framed by a dark rectangle, and the panels' left and right sides stand in two
// columns that run down the whole plot, with the hours of the run spread evenly between them.
// The header band may be on top or cropped off, and the picture may be taller or shorter than the
// service's own: only the frame lines count. The pixel of column c spans x from c to c + 1.
class ChartLayout {
public:
    // The panels top to bottom, as the service draws them.
    enum class Panel { Temperature, Precipitation, Pressure, Wind, WindDirection, Visibility, CloudCover };

    // The layout of a picture whose frame lines stand at the columns of one of the service's two
    // widths (within a pixel); nothing for any other picture.
    static std::optional<ChartLayout> find(const QImage &picture);

    // The x of the frame lines.
    int leftColumn() const { return m_leftColumn; }
    int rightColumn() const { return m_rightColumn; }
    // The hours after the run at the frame lines.
    int firstHour() const { return m_firstHour; }
    int lastHour() const { return m_lastHour; }
    // The first row of the first panel, the last row of the last.
    int top() const { return m_panels.constFirst().top(); }
    int bottom() const { return m_panels.constLast().bottom(); }
    // The frame rectangle of one panel, frame lines included; nothing unless all seven panels
    // were found.
    std::optional<QRect> panel(Panel which) const;
    // The first hour in the middle of the left frame column, the last in the middle of the right.
    qreal xOfHour(qreal hoursAfterRun) const;

private:
    ChartLayout(int leftColumn, int rightColumn, int firstHour, int lastHour, QList<QRect> panels);

    int m_leftColumn;
    int m_rightColumn;
    int m_firstHour;
    int m_lastHour;
    QList<QRect> m_panels; // never empty
};
