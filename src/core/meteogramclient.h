#pragma once

#include "displayimage.h"
#include "expected.h"
#include "httpclient.h"
#include "imageex.h"

#include <QObject>
#include <QString>

class Clock;
struct ForecastState;
struct Settings;

// The client of the meteogram service: one forecast load reads the service's page for the
// latest model run, then downloads that run's picture for the selected grid point into the one
// picture holder, and ends with a displayable image of it. Loads may overlap: they share the
// forecast state and the holder, and whichever runs a step last leaves its values there.
class MeteogramClient : public QObject
{
    Q_OBJECT
public:
    MeteogramClient(ForecastState &state, const Settings &settings, const Clock &clock, QObject *parent = nullptr);

    // One forecast load. `done` is called when the load ends, unless `caller` is gone by then;
    // the load runs to its end either way.
    void _getPage(QObject *caller, Completion<DisplayImage> done);
    // The picture's address from the current template; sets the cache buster.
    QString _makeURL();
    // The digits of the page variable `name`, or the empty text.
    static QString _getMeteoJSVarS(const QString &body, const QString &name);

    // When the latest load's picture download ended without an error, in ms since the epoch.
    qint64 lastLoadMs() const { return _lastLoadMs; }
    const ImageEx &picture() const { return _picture; }

private:
    using Finish = std::function<void(Expected<DisplayImage>)>;
    QString pageUrl() const;
    void onPage(const Expected<HttpResponse> &answer, const Finish &finish);
    void onPicture(const Expected<bool> &downloaded, const Finish &finish);
    void completeWithHeldPicture(const Finish &finish);

    ForecastState &m_state;
    const Settings &m_settings;
    const Clock &m_clock;
    ImageEx _picture;
    qint64 _lastLoadMs = 0;
};
