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

#include <memory>
#include <optional>

class Clock;
class ForecastAhead;
class ForecastLoad;
class ForecastState;
class ReplaceableWork;

// What the latest loads left behind, each value by the load that last reached its step (the
// client records each as the load tells it, so that nothing else writes them): the run stamp of
// the latest page that answered 200, the latest picture address's cache buster, and the size of
// the latest downloaded picture (before any crop) with the time its download ended.
struct LatestLoad {
    QString runStamp;
    QString cacheBuster;
    QSize pictureSize;
    // In ms since the epoch; 0 before any picture download has ended without an error.
    qint64 lastLoadMs = 0;
};

// The client of the meteogram service: its addresses, the page asked for before the first load,
// the latest run, and what the latest loads left behind. Each forecast load is an object of its
// own (ForecastLoad), so loads that overlap share nothing but the values they tell it, which it
// keeps here.
class MeteogramClient : public QObject {
    Q_OBJECT
public:
    MeteogramClient(const ForecastState &state, QString serviceUrl, const Clock &clock, QObject *parent = nullptr);
    ~MeteogramClient() override;

    // One forecast load of the current place, a child of `owner`: `done` is called when it ends.
    // It ends, without calling `done`, when `owner` goes first.
    ForecastLoad *_getPage(QObject *owner, Completion<Forecast> done);
    // A load of the current place as _getPage makes it, not started yet.
    ForecastLoad *makeLoad(QObject *owner);
    // Asks for the page of `place` now, before any load, and for its picture as soon as the
    // page's answer is in, and logs nothing: the next load, when it is of that place, takes both
    // instead of asking again (and logs its requests).
    void askPageAhead(const City &place);
    // Whether the page asked ahead for `place` and its picture have both come, untaken, and the
    // picture's address is the one that a load of that place would make: such a load then ends
    // on the next turns of the event loop without asking for anything.
    bool answeredAhead(const City &place) const;
    // The latest model run's stamp on the service's page for the current place, without a
    // picture and without changing anything here; the empty text when the page names none.
    void latestRun(QObject *caller, Completion<QString> done) const;
    // The digits of the page variable `name`, or the empty text.
    static QString _getMeteoJSVarS(const QString &body, const QString &name);
    // The run stamp that a page names: its year, month, day and hour variables in a row.
    static QString runStampOf(const QString &body);
    // A picture address's cache buster now: the whole seconds since the epoch.
    static QString cacheBusterAt(const Clock &clock);

    const LatestLoad &latest() const { return m_latest; }

private:
    // The model's type and the language of the texts on the picture, in every address.
    static inline const QString ntype = QStringLiteral("0u");
    static inline const QString lang = QStringLiteral("en");

    QString pageUrl(const GridPoint &point) const;
    // The picture's address from the current template.
    QString pictureUrl(const QString &runStamp, const GridPoint &point, const QString &cacheBuster) const;
    // The picture's address from `pictureTemplate`.
    static QString pictureUrlOf(
        QString pictureTemplate, const QString &runStamp, const GridPoint &point, const QString &cacheBuster);
    // The cache buster of the picture asked ahead for this run and point, when its address is
    // the one that the current template makes with it.
    std::optional<QString> cacheBusterAhead(const QString &runStamp, const GridPoint &point) const;
    // The picture's answer: the one asked for ahead when it is this address's, else a new request.
    void askForPicture(const QString &url, QObject *context, Completion<PictureDownload::Answer> done,
        std::shared_ptr<const ReplaceableWork> work);
    // The page's answer: the one asked for ahead when it is this address's, else a new request.
    // Gives the work that the request is part of, which the load's later requests join.
    std::shared_ptr<ReplaceableWork> askForPage(const QUrl &url, QObject *context, Completion<HttpResponse> done);
    // Opens a connection to the picture's server for the picture a load will ask for after its
    // page (https only).
    void warmUpPictureServer() const;
    // Why the picture may not be fetched from `url` (the start of the log line), or nothing.
    QString pictureAddressRefusal(const QUrl &url) const;
    // Why the picture may not be fetched from `url` for the service at `serviceUrl`, or nothing.
    static QString pictureAddressRefusalOf(const QString &serviceUrl, const QUrl &url);
    // What a new load of `place` starts from: the picture the latest load of that place held.
    // The picture is the grid point's, whatever name the place goes by.
    HeldPicture heldFor(const City &place) const;

    const ForecastState &m_state;
    const QString m_serviceUrl;
    const Clock &m_clock;
    LatestLoad m_latest;
    // The picture of the latest load that got to its picture: one place's at a time.
    std::optional<HeldPicture> m_held;
    // The page and picture asked for before the first load, until a load takes them.
    std::unique_ptr<ForecastAhead> m_ahead;
};
