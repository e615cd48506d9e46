#include "forecastload.h"

#include "clock.h"
#include "forecaststate.h"
#include "log.h"
#include "meteogramclient.h"
#include "replaceablework.h"

ForecastLoad::ForecastLoad(Service service, const ForecastState &state, const Clock &clock, City place,
    const HeldPicture &held, QObject *owner)
    : QObject(owner)
    , m_service(std::move(service))
    , m_state(state)
    , m_clock(clock)
    , m_place(std::move(place))
    , _picture(held.picture)
    , m_pictureSize(held.pictureSize)
    , m_pictureLoadedMs(held.loadedAtMs)
{
}

void ForecastLoad::start(Completion<Forecast> done)
{
    m_done = std::move(done);
    const QString &url = m_service.pageUrl;
    // The service's address can come from the environment: it never starts a line of its own.
    debugPrintEx(lcNetwork, QStringLiteral("-> getPage(mainpage):  ") + loggable(url));
    m_work = m_service.askForPage(QUrl(url), this, [this](const Expected<HttpResponse> &answer) { onPage(answer); });
}

void ForecastLoad::replace()
{
    m_work->replace();
}

void ForecastLoad::onPage(const Expected<HttpResponse> &answer)
{
    if (!answer.isOk()) {
        warningPrintEx(lcNetwork, QStringLiteral("<!> Error during HTTP request: ") + loggable(answer.error()));
        return finish(Expected<Forecast>::failWith(answer));
    }
    if (answer.value().status != 200) {
        // Told as every other failure, whether or not an earlier picture of the place shows again.
        warningPrintEx(lcNetwork, QStringLiteral("<!> The page answered with status %1").arg(answer.value().status));
        return completeWithHeldPicture({ Fault::Kind::Status, answer.value().status });
    }
    const Expected<QString> body = answer.value().text();
    if (!body.isOk())
        return finish(Expected<Forecast>::failWith(body));

    m_runStamp = MeteogramClient::runStampOf(body.value());
    Q_EMIT pageRead(m_runStamp);

    const QString url = _makeURL();
    debugPrintEx(lcNetwork, QStringLiteral("-> getImage(forecast):  ") + loggable(url));
    // The template can come from the update-info document: never let it reach a local file, nor
    // send the place and the chart in the clear when the service itself is reached over https.
    const QString refusal = m_service.pictureAddressRefusal(QUrl(url));
    if (!refusal.isEmpty()) {
        const QString error = refusal + url;
        warningPrintEx(lcNetwork, QStringLiteral("<!> ") + loggable(error));
        return finish(Expected<Forecast>::fail(error));
    }
    m_service.askForPicture(
        url, this, [this](const Expected<PictureDownload::Answer> &answer) { onPicture(answer); }, m_work);
}

Fault ForecastLoad::afterPage(Fault fault) const
{
    // Without a run the picture's address is no chart's: whatever failed after, that is why.
    return Forecast::runTimeOf(m_runStamp) ? fault : Fault { Fault::Kind::NoRun };
}

void ForecastLoad::onPicture(const Expected<PictureDownload::Answer> &answer)
{
    if (!answer.isOk()) {
        warningPrintEx(lcPicture, QStringLiteral("<!> The picture could not be loaded: ") + loggable(answer.error()));
        return finish(Expected<Forecast>::fail(answer.error(), afterPage(answer.fault())));
    }
    // A 200 answer replaces the held picture, with none when it held none; any other keeps it.
    const int status = answer.value().status;
    const bool downloaded = status == 200;
    if (downloaded)
        _picture = answer.value().picture;

    // The size before any crop, whether the picture is new or held on from an earlier load.
    m_pictureSize = QSize(_picture.width(), _picture.height());
    debugPrintEx(
        lcPicture, QStringLiteral("-> Image size: %1x%2").arg(m_pictureSize.width()).arg(m_pictureSize.height()));
    const qint64 now = m_clock.nowMillis();
    Q_EMIT pictureDownloaded(m_pictureSize, now);
    if (downloaded)
        m_pictureLoadedMs = now;

    // A picture held on after a status other than 200 may have lost its band already.
    if (m_state.advRemoved() && !_picture.headerRemoved()) {
        const Outcome cropped = _picture.imageCrop(_picture.width(), _picture.height());
        if (!cropped.isOk())
            return finish(Expected<Forecast>::failWith(cropped));
    }
    // The next load of this place starts from this picture, or from none when the answer held none.
    Q_EMIT pictureHeld(HeldPicture { m_place, _picture, m_pictureSize, m_pictureLoadedMs });
    // A 200 answer that held no picture is no chart; after another status the held one shows.
    const Fault nothingHeld = downloaded ? Fault { Fault::Kind::Unusable } : Fault { Fault::Kind::Status, status };
    completeWithHeldPicture(afterPage(nothingHeld));
}

void ForecastLoad::completeWithHeldPicture(Fault nothingHeld)
{
    Expected<DisplayImage> image = _picture.imageAsPng();
    if (!image.isOk())
        return finish(Expected<Forecast>::fail(image.error(), nothingHeld));
    Forecast forecast;
    forecast.image = std::move(image.value());
    forecast.runStamp = m_runStamp;
    forecast.cacheBuster = m_cacheBuster;
    forecast.pictureSize = m_pictureSize;
    forecast.place = m_place;
    forecast.pictureBytes = _picture.heldBytes();
    forecast.loadedAtMs = m_pictureLoadedMs;
    finish(Expected<Forecast>::ok(std::move(forecast)));
}

void ForecastLoad::finish(Expected<Forecast> outcome)
{
    m_done(std::move(outcome));
}

QString ForecastLoad::_makeURL()
{
    m_cacheBuster
        = m_service.cacheBusterAhead(m_runStamp, m_place.point).value_or(MeteogramClient::cacheBusterAt(m_clock));
    Q_EMIT pictureAddressMade(m_cacheBuster);
    return m_service.pictureUrl(m_runStamp, m_place.point, m_cacheBuster);
}
