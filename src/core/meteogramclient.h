#pragma once

#include "expected.h"
#include "forecast.h"
#include "httpclient.h"
#include "imageex.h"
#include "requestahead.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class Clock;
class ForecastState;
struct City;

// The client of the meteogram service: one forecast load reads the service's page for the
// latest model run, then downloads that run's picture for the selected grid point into the one
// picture holder, and ends with the forecast to show. Loads may overlap: they share the holder
// and the values below, and whichever runs a step last leaves its values there.
class MeteogramClient : public QObject {
    Q_OBJECT
public:
    MeteogramClient(const ForecastState &state, QString serviceUrl, const Clock &clock, QObject *parent = nullptr);

    // One forecast load. `done` is called when the load ends, unless `caller` is gone by then;
    // the load runs to its end either way.
    void _getPage(QObject *caller, Completion<Forecast> done);
    // Asks for the page of `place` now, before any load, and logs nothing: the next load, when
    // it is of that place, takes this answer instead of asking again (and logs its request).
    void askPageAhead(const City &place);
    // The latest model run's stamp on the service's page for the current place, without a
    // picture and without changing anything here; the empty text when the page names none.
    void latestRun(QObject *caller, Completion<QString> done) const;
    // The picture's address from the current template; sets the cache buster.
    QString _makeURL();
    // The digits of the page variable `name`, or the empty text.
    static QString _getMeteoJSVarS(const QString &body, const QString &name);
    // The run stamp that a page names: its year, month, day and hour variables in a row.
    static QString runStampOf(const QString &body);

    // The latest page's run stamp (YYYYMMDDHH as the page gives it, or less); empty before any.
    QString runStamp() const { return m_runStamp; }
    // Whole seconds since the epoch when the latest picture address was made; empty before any.
    QString cacheBuster() const { return m_cacheBuster; }
    // The latest downloaded picture's size before any crop; 0 before any.
    int pictureWidth() const { return m_pictureWidth; }
    int pictureHeight() const { return m_pictureHeight; }
    // When the latest load's picture download ended without an error, in ms since the epoch.
    qint64 lastLoadMs() const { return _lastLoadMs; }
    const ImageEx &picture() const { return _picture; }

private:
    using Finish = std::function<void(Expected<Forecast>)>;
    QString pageUrl(const QString &row, const QString &col) const;
    // Why the picture may not be fetched from `url` (the start of the log line), or nothing.
    QString pictureAddressRefusal(const QUrl &url) const;
    void onPage(const Expected<HttpResponse> &answer, const Finish &finish);
    void onPicture(const Expected<bool> &downloaded, const Finish &finish);
    // Ends the load with the held picture, or with `nothingHeld` when there is none.
    void completeWithHeldPicture(const Finish &finish, Fault nothingHeld);
    // How a failure after a 200 page is told: as the page's missing run when it had none.
    Fault afterPage(Fault fault) const;

    const ForecastState &m_state;
    const QString m_serviceUrl;
    const Clock &m_clock;
    ImageEx _picture;
    QString m_runStamp;
    QString m_cacheBuster;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    qint64 _lastLoadMs = 0;
    // When the held picture was downloaded.
    qint64 m_pictureLoadedMs = 0;
    // The page asked for before the first load, until a load takes it.
    std::unique_ptr<RequestAhead> m_pageAhead;
};
