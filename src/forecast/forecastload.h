#pragma once

#include "city.h"
#include "expected.h"
#include "forecast.h"
#include "httpclient.h"
#include "imageex.h"
#include "meteogramclient.h"

#include <QObject>
#include <QString>

#include <memory>

class ReplaceableWork;

// One forecast load from its start to its end: the service's page for the latest model run,
// then that run's picture for the load's own place. The place, the run stamp, the cache buster,
// the downloaded bytes and the decoded picture are this load's alone, so loads that overlap can
// never mix places up: what a load hands over is always its own place's picture. It starts from
// the picture that the latest load of the same place held, which it shows again when the service
// answers with an error status. A child of whoever waits for it: it ends, its requests with it,
// when that owner goes.
class ForecastLoad : public QObject {
    Q_OBJECT
public:
    ForecastLoad(MeteogramClient &client, City place, const HeldPicture &held, QObject *owner);

    // Asks for the page; `done` is called once, when the load ends.
    void start(Completion<Forecast> done);
    // A newer load has taken this one's place, once it has started: it runs on, its requests
    // waiting behind those of loads that are not replaced, and one that holds a connection such a
    // load needs ends the load with "replaced by a newer load".
    void replace();
    // The picture's address from the current template, for this load's place and run; makes the
    // load's cache buster.
    QString _makeURL();

    const City &place() const { return m_place; }

private:
    void onPage(const Expected<HttpResponse> &answer);
    void onPicture(const Expected<bool> &downloaded);
    // Ends the load with the held picture, or with `nothingHeld` when there is none.
    void completeWithHeldPicture(Fault nothingHeld);
    // How a failure after a 200 page is told: as the page's missing run when it had none.
    Fault afterPage(Fault fault) const;
    void finish(Expected<Forecast> outcome);

    MeteogramClient &m_client;
    const City m_place;
    ImageEx _picture;
    // The held picture's size before any crop, and when it was downloaded.
    QSize m_pictureSize;
    qint64 m_pictureLoadedMs = 0;
    QString m_runStamp;
    QString m_cacheBuster;
    // What the load's requests are part of: the page's, and the picture's after it.
    std::shared_ptr<ReplaceableWork> m_work;
    Completion<Forecast> m_done;
};
