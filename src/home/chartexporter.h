#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class Clock;
class ForecastState;
class ForecastView;
Q_MOC_INCLUDE("forecastview.h")

// The shown chart out of the application (Ctrl+S, Ctrl+C): into a PNG file, or onto the
// clipboard. A chart that cannot go there leaves a warning in the log and nothing else.
class ChartExporter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the chart exporter")

public:
    ChartExporter(const ForecastState &state, const Clock &clock, QObject *parent = nullptr);

    // False, with the warning, when `view` shows no chart or the file cannot be written.
    Q_INVOKABLE bool save(const ForecastView *view, const QUrl &file) const;
    Q_INVOKABLE bool copy(const ForecastView *view) const;
    // Where the chart is saved unless the user says otherwise: the pictures folder, under a name
    // with the place and the time.
    Q_INVOKABLE QUrl proposedFile() const;

private:
    const ForecastState &m_state;
    const Clock &m_clock;
};
