#pragma once

#include "chartclock.h"
#include "forecast.h"
#include "forecastview.h"
#include "houraxis.h"
#include "minutetimer.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The shown chart's hours against the present, in the shown picture's coordinates, for the QML
// that draws them: where now lies (the now line, with the past left of it), the hour under the
// pointer, and how far the forecast still reaches. It looks at a picture's frame lines once, when
// the picture comes; after that it wakes once a minute, on the minute, and does nothing between.
class ChartTimeAxis : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ForecastView *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(ChartClock *clock READ clock WRITE setClock NOTIFY clockChanged)
    // The x of the shown picture under the pointer; an x off the plot (-1 when there is no
    // pointer) shows no hour.
    Q_PROPERTY(qreal pointerX READ pointerX WRITE setPointerX NOTIFY pointerXChanged)

    // From the left frame line to the right one, from the first panel's top to the last one's
    // bottom; empty when the picture's hours are not known.
    Q_PROPERTY(QRectF plot READ plot NOTIFY plotChanged)
    Q_PROPERTY(bool nowShown READ nowShown NOTIFY nowShownChanged)
    Q_PROPERTY(qreal nowX READ nowX NOTIFY nowXChanged)
    // «Прогноз ещё на 46 ч, до пт 18.12, 12:00» while the now line shows; empty otherwise.
    Q_PROPERTY(QString reach READ reach NOTIFY reachChanged)
    Q_PROPERTY(bool hourShown READ hourShown NOTIFY hourShownChanged)
    // The whole hour nearest to the pointer: its x and «ср 16.12, 15:00 (13:00 UTC)», with the
    // values read of it: «… · +21,3 °C · 0,4 мм/ч · 1019 гПа · ветер 5 м/с, порывы 11».
    Q_PROPERTY(qreal hourX READ hourX NOTIFY hourXChanged)
    Q_PROPERTY(QString hourLabel READ hourLabel NOTIFY hourLabelChanged)

public:
    explicit ChartTimeAxis(QObject *parent = nullptr);

    ForecastView *view() const { return m_view; }
    void setView(ForecastView *view);
    ChartClock *clock() const { return m_clock; }
    void setClock(ChartClock *clock);
    qreal pointerX() const { return m_pointerX; }
    void setPointerX(qreal x);
    // The forecast whose picture is shown; the view's shown one while there is a view.
    void setForecast(const Forecast &shown);

    QRectF plot() const { return m_plot; }
    bool nowShown() const { return m_nowShown; }
    qreal nowX() const { return m_nowX; }
    QString reach() const { return m_reach; }
    bool hourShown() const { return m_hourShown; }
    qreal hourX() const { return m_hourX; }
    QString hourLabel() const { return m_hourLabel; }

Q_SIGNALS:
    void viewChanged();
    void clockChanged();
    void pointerXChanged();
    void plotChanged();
    void nowShownChanged();
    void nowXChanged();
    void reachChanged();
    void hourShownChanged();
    void hourXChanged();
    void hourLabelChanged();

private:
    // Places now on the axis and the pointer's hour, in the zone of the moment.
    void refresh();
    void placeHour();
    // «ср 16.12, 15:00 (13:00 UTC)», and what was read of that hour: « · +21,3 °C · 0,4 мм/ч …».
    QString labelOf(const HourAxis::Hour &hour) const;

    QPointer<ForecastView> m_view;
    QPointer<ChartClock> m_clock;
    qreal m_pointerX = -1;
    QString m_picture;
    std::optional<HourAxis> m_axis;
    MinuteTimer m_minute;

    QRectF m_plot;
    bool m_nowShown = false;
    qreal m_nowX = 0;
    QString m_reach;
    bool m_hourShown = false;
    qreal m_hourX = 0;
    QString m_hourLabel;
};
