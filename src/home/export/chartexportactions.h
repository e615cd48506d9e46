#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class Clock;
class ForecastState;
class ForecastView;
class QDateTime;
struct ChartReading;
Q_MOC_INCLUDE("forecastview.h")

// The QML's actions that take the shown chart out of the application (Ctrl+S, Ctrl+C): into a PNG
// file (ChartExport writes it), or onto the clipboard; and the values read off it as a table
// (Ctrl+Shift+C, or a .csv file from the save dialog). A chart that cannot go there leaves a warning in the log and
// nothing else; a table that cannot, because nothing was read, also says why in the message bar.
class ChartExportActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the chart exporter")

public:
    ChartExportActions(const ForecastState &state, const Clock &clock, QObject *parent = nullptr);

    // The chart as PNG, or its values' table when the file's name ends in .csv. False, with the
    // warning, when `view` shows no chart, nothing was read for the table, or the file cannot be
    // written.
    Q_INVOKABLE bool save(const ForecastView *view, const QUrl &file) const;
    Q_INVOKABLE bool copy(const ForecastView *view) const;
    Q_INVOKABLE bool copyTable(const ForecastView *view) const;

    // What the message bar says when the table is asked for and nothing was read off the chart.
    static QString nothingRead()
    {
        return QStringLiteral("Значения прогноза не прочитаны с графика: копировать нечего");
    }

    // Where the chart is saved unless the user says otherwise: the pictures folder, under a name
    // with the place and the time.
    Q_INVOKABLE QUrl proposedFile() const;

Q_SIGNALS:
    // A sentence for the message bar.
    void notice(const QString &text) const;

private:
    bool saveTable(const ForecastView *view, const QUrl &file) const;
    // The table of what was read off the chart that `view` shows; empty when nothing was.
    template <typename Table>
    static Table shownValues(const ForecastView *view, Table (*tableOf)(const ChartReading &, const QDateTime &));

    const ForecastState &m_state;
    const Clock &m_clock;
};
