#pragma once

#include "chartvalues.h"
#include "expected.h"
#include "forecast.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class ForecastLoad;
class ForecastState;
class UpdateNotice;

// One forecast view: the outcome of the one load that its build started, as the forecast's
// place shows it. It composes its content when it is made, when its load ends, and again when
// the update-info document arrives after the picture, or once the view has given up waiting for
// it. A kept chart of the place can show while the load runs, and stays when it fails.
class ForecastView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Every build of the home screen makes its forecast view")

    Q_PROPERTY(Status status READ status NOTIFY composed)
    Q_PROPERTY(QUrl image READ image NOTIFY composed)
    Q_PROPERTY(QString maskAsset READ maskAsset NOTIFY composed)
    Q_PROPERTY(qreal verticalAmendment READ verticalAmendment NOTIFY composed)
    Q_PROPERTY(bool chartShown READ chartShown NOTIFY composed)
    Q_PROPERTY(QString runLine READ runLine NOTIFY composed)

public:
    enum class Status { Loading, Chart, Failed };
    Q_ENUM(Status)

    // `shown` is what the place showed before this view: an error stays up while the load runs.
    // The chart shows once the update-info document is there, with the band as `state` says.
    ForecastView(const ForecastState &state, const UpdateNotice &updateNotice, Status shown, QObject *parent = nullptr);

    // How long a chart that has come waits for the update-info document before it shows
    // without it, as it would after a failed fetch.
    static constexpr std::chrono::milliseconds updateInfoWait = std::chrono::seconds(3);

    Status status() const { return m_status; }
    // Whether its load has not ended yet.
    bool loading() const { return !m_outcome; }
    QUrl image() const;
    // The shown forecast (its image is null unless a chart is shown).
    const Forecast &shown() const { return m_shown; }
    // Whether a chart is on screen: this load's, or a kept one under the load's state.
    bool chartShown() const { return !m_shown.image.isNull(); }
    // The line under the heading: the shown chart's run and when it was loaded; empty without one.
    QString runLine() const;
    // The values read off the shown chart; valuesRead() tells when they change.
    const ChartValues &values() const { return m_values; }
    QString maskAsset() const { return m_maskAsset; }
    qreal verticalAmendment() const { return m_verticalAmendment; }

    // The load whose outcome this view shows, a child of the view.
    void setLoad(ForecastLoad *load) { m_load = load; }
    // A newer build has put up a view in this one's place: its load runs on to its end, behind
    // the newer one's (see ForecastLoad::replace).
    void giveWay();

    void complete(const Expected<Forecast> &outcome);
    void compose();
    // A kept chart of the place: shown until this load's chart comes, and after it failed.
    void showKept(const Forecast &kept);

    static QString maskFor(int pictureWidth);
    static qreal verticalAmendmentFor(bool advRemoved, int pictureHeight);
    // The shortest decimal form that reads back as the same number, always with a fraction.
    static QString shortestDecimal(qreal value);

Q_SIGNALS:
    void composed();
    void valuesRead();

private:
    // Puts `forecast` on screen, masked by its size and the band's state.
    void place(const Forecast &forecast);

    const ForecastState &m_state;
    const UpdateNotice &m_updateNotice;
    ForecastLoad *m_load = nullptr;
    std::optional<Expected<Forecast>> m_outcome;
    QTimer m_updateInfoWait;
    bool m_updateInfoGivenUp = false;
    Status m_status;
    Forecast m_shown;
    ChartValues m_values;
    QString m_maskAsset;
    qreal m_verticalAmendment = 0.0;
};
