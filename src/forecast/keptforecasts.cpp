/*
 * Keeps the latest forecast decoded in m_last and passes loaded charts on to the disk cache. A
 * lookup answers from m_last when place and band choice match; otherwise it reads the cache,
 * decodes on a worker thread and makes the result the new m_last. Either way the forecast goes out
 * through running(), which holds back one whose run has ended.
 */
#include "keptforecasts.h"

#include "chartcache.h"
#include "clock.h"
#include "imageex.h"
#include "log.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

KeptForecasts::KeptForecasts(ChartCache &cache, const Clock &clock)
    : m_cache(cache)
    , m_clock(clock)
{
}

void KeptForecasts::keep(const Forecast &loaded, bool bandRemoved)
{
    // A picture held on after an error status still carries the time of its own download, so the
    // same point with the same time is the chart already kept.
    if (loaded.pictureBytes.isEmpty()
        || (m_last && m_last->place.point == loaded.place.point && m_last->loadedAtMs == loaded.loadedAtMs))
        return;
    const Outcome written
        = m_cache.keep({ loaded.place.point, loaded.runStamp, loaded.loadedAtMs, loaded.pictureBytes });
    if (!written.isOk())
        warningPrintEx(lcPicture, QStringLiteral("<!> The chart could not be kept: ") + loggable(written.error()));
    // Remembered even when the write failed, so that a lookup of this place can still be answered
    // from memory.
    m_last = loaded;
    m_last->kept = true;
    m_lastBandRemoved = bandRemoved;
}

void KeptForecasts::find(
    const City &place, bool bandRemoved, QObject *context, const std::function<void(const Forecast &)> &found)
{
    // A match whose run has ended stops here: `found` is not called and the disk is not read.
    if (m_last && m_last->place == place && m_lastBandRemoved == bandRemoved) {
        if (const std::optional<Forecast> shown = running())
            found(*shown);
        return;
    }
    const std::optional<KeptChart> chart = m_cache.find(place.point);
    if (!chart)
        return;
    Forecast kept;
    kept.place = place;
    kept.runStamp = chart->runStamp;
    kept.loadedAtMs = chart->loadedAtMs;
    kept.pictureBytes = chart->picture;
    kept.kept = true;
    // The watcher is the context's child: when the context goes first, the picture goes with it.
    auto *decoding = new QFutureWatcher<std::optional<Forecast>>(context);
    QObject::connect(decoding, &QFutureWatcherBase::finished, decoding, [this, decoding, kept, bandRemoved, found] {
        decoding->deleteLater();
        // A load of the place may have kept a newer chart while this one was decoded.
        if (m_last && m_last->place.point == kept.place.point && m_last->loadedAtMs > kept.loadedAtMs)
            return;
        // A picture that did not decode leaves m_last empty: running() then gives nothing, and the
        // next lookup goes to the cache again.
        m_last = decoding->result();
        m_lastBandRemoved = bandRemoved;
        if (const std::optional<Forecast> shown = running())
            found(*shown);
    });
    decoding->setFuture(QtConcurrent::run(&KeptForecasts::decoded, kept, bandRemoved));
}

std::optional<Forecast> KeptForecasts::running() const
{
    if (!m_last || !Forecast::isRunning(m_last->runStamp, m_clock.nowMillis()))
        return std::nullopt;
    return m_last;
}

std::optional<Forecast> KeptForecasts::decoded(const Forecast &kept, bool bandRemoved)
{
    const Expected<QImage> picture = ImageEx::decodeByContent(kept.pictureBytes);
    if (!picture.isOk() || picture.value().isNull())
        return std::nullopt;
    Forecast shown = kept;
    // The size before the crop, by which HourAxis::measure recognises a layout, for example 540 by
    // 660.
    shown.pictureSize = picture.value().size();
    shown.image = DisplayImage::fromImage(bandRemoved ? ImageEx::withoutHeaderBand(picture.value()) : picture.value());
    return shown;
}
