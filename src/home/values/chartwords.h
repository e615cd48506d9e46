#pragma once

#include "chartclock.h"
#include "forecastview.h"
#include "minutetimer.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// What the shown chart's values say from now on, in words, for the line under the heading and
// for screen readers: made anew when the values are read and on each minute, as now moves on.
class ChartWords : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ForecastView *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(ChartClock *clock READ clock WRITE setClock NOTIFY clockChanged)
    // «Сейчас +18 °C · днём до +25 °C · дождь с 03:00 до 06:00»; empty when nothing ahead was read.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    // «Сейчас +18 °C. До +25 °C в чт, 15:00; …»; empty when nothing ahead was read.
    Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)

public:
    explicit ChartWords(QObject *parent = nullptr);

    ForecastView *view() const { return m_view; }
    void setView(ForecastView *view);
    ChartClock *clock() const { return m_clock; }
    void setClock(ChartClock *clock);
    QString summary() const { return m_summary; }
    QString description() const { return m_description; }

Q_SIGNALS:
    void viewChanged();
    void clockChanged();
    void summaryChanged();
    void descriptionChanged();

private:
    void refresh();

    QPointer<ForecastView> m_view;
    QPointer<ChartClock> m_clock;
    MinuteTimer m_minute;
    QString m_summary;
    QString m_description;
};
