#pragma once

#include "city.h"
#include "expected.h"
#include "forecast.h"
#include "heldpicture.h"
#include "httpclient.h"
#include "picturedownload.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class ForecastState;
class ReplaceableWork;

// One forecast load from its start to its end: the service's page for the latest model run,
// then that run's picture for the load's own place. The place, the run stamp, the cache buster,
// the downloaded bytes and the decoded picture are this load's alone, so loads that overlap can
// never mix places up: what a load hands over is always its own place's picture. It starts from
// the picture that the latest load of the same place held, which it shows again when the service
// answers with an error status. A child of whoever waits for it: it ends, its requests with it,
// when that owner goes. It writes nothing but its own values: what the service's client keeps of
// it, it tells by its signals, as it reaches each step.
class ForecastLoad : public QObject {
    Q_OBJECT
public:
    // What a load asks of the service's client.
    struct Service {
        // The address of the load's page, and the request for it (the answer asked for ahead
        // when it is that address's), which gives the work the load's later requests join.
        QString pageUrl;
        std::function<std::shared_ptr<ReplaceableWork>(const QUrl &, QObject *context, Completion<HttpResponse>)>
            askForPage;
        // The picture's address for a run, a grid point and a cache buster, from the current template.
        std::function<QString(const QString &runStamp, const GridPoint &point, const QString &cacheBuster)> pictureUrl;
        // The cache buster of the address at which the picture for a run and a grid point was
        // asked for ahead, when it is the address that the current template makes with it.
        std::function<std::optional<QString>(const QString &runStamp, const GridPoint &point)> cacheBusterAhead;
        // Why the picture may not be fetched from an address (the start of the log line), or nothing.
        std::function<QString(const QUrl &)> pictureAddressRefusal;
        // The request for the picture (the answer asked for ahead when it is that address's).
        std::function<void(const QString &url, QObject *context, Completion<PictureDownload::Answer>,
            std::shared_ptr<const ReplaceableWork> work)>
            askForPicture;
    };

    // The band choice is read from `state` when the picture has come, the time from `clock`.
    ForecastLoad(Service service, const ForecastState &state, const Clock &clock, City place, const HeldPicture &held,
        QObject *owner);

    // Asks for the page; `done` is called once, when the load ends.
    void start(Completion<Forecast> done);
    // A newer load has taken this one's place, once it has started: it runs on, its requests
    // waiting behind those of loads that are not replaced, and one that holds a connection such a
    // load needs ends the load with "replaced by a newer load".
    void replace();
    // The picture's address from the current template, for this load's place and run; makes the
    // load's cache buster, unless the picture was asked for ahead at the address that it would
    // make but for the second in it: then the address is that one.
    QString _makeURL();

    const City &place() const { return m_place; }

Q_SIGNALS:
    // The page answered 200 and named this run (or none: the empty text).
    void pageRead(const QString &runStamp);
    // The picture's address was made with this cache buster.
    void pictureAddressMade(const QString &cacheBuster);
    // The picture's answer ended without an error, at `atMs`; the picture held then has this size
    // before any crop, whether it is new or held on from an earlier load.
    void pictureDownloaded(QSize size, qint64 atMs);
    // What the next load of this place starts from.
    void pictureHeld(const HeldPicture &held);

private:
    void onPage(const Expected<HttpResponse> &answer);
    void onPicture(const Expected<PictureDownload::Answer> &answer);
    // Ends the load with the held picture, or with `nothingHeld` when there is none.
    void completeWithHeldPicture(Fault nothingHeld);
    // How a failure after a 200 page is told: as the page's missing run when it had none.
    Fault afterPage(Fault fault) const;
    void finish(Expected<Forecast> outcome);

    const Service m_service;
    const ForecastState &m_state;
    const Clock &m_clock;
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
