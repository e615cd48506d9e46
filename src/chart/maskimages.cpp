/*
 * Decodes each mask on a pool thread and hands the image to whoever asks for it. An entry in
 * m_masks marks an asset as begun, so further requests start no second decoding. Requests that
 * come before the result wait in that entry, and the finished handler serves them. Worker code
 * touches none of this shared state; it returns its result through the future.
 */
#include "maskimages.h"

#include "log.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The picture of an asset, or why there is none: the file's error is the application's to report,
// a picture the decoder can't read is the decoder's.
struct Decoded {
    QImage image;
    QString unreadable;
    QString undecodable;
};

Decoded readAndDecode(const QString &asset)
{
    // The leading colon looks the asset up in the Qt resource system.
    QFile file(QLatin1Char(':') + asset);
    if (!file.open(QIODevice::ReadOnly))
        return { {}, QStringLiteral("cannot read the mask %1: %2").arg(asset, file.errorString()), {} };
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QImage mask = reader.read();
    if (mask.isNull())
        return { {}, {}, reader.errorString() };
    return { std::move(mask), {}, {} };
}

} // namespace

MaskImages &MaskImages::shared()
{
    static MaskImages masks;
    return masks;
}

void MaskImages::decodeAhead(const QStringList &assets)
{
    for (const QString &asset : assets) {
        if (!m_masks.contains(asset))
            decode(asset);
    }
    m_ahead += assets;
}

void MaskImages::take(const QString &asset, QObject *context, const std::function<void(const QImage &)> &done)
{
    if (!m_masks.contains(asset))
        decode(asset);
    // Marked before the drop, which would otherwise remove the very mask being asked for.
    m_masks[asset].taken = true;
    dropUntakenAhead();
    // Looked up again after the drop, because removing entries from a QHash can invalidate
    // references into it.
    Mask &mask = m_masks[asset];
    if (!mask.decoded) {
        mask.waiting.append({ context, done });
        return;
    }
    if (!mask.image.isNull())
        done(mask.image);
}

void MaskImages::dropUntakenAhead()
{
    // Emptying the list makes this a one-time step until more is asked for ahead. A mask still
    // being decoded can go too; its handler then finds no entry and discards the result.
    for (const QString &asset : std::exchange(m_ahead, {})) {
        if (!m_masks.value(asset).taken)
            m_masks.remove(asset);
    }
}

void MaskImages::decode(const QString &asset)
{
    m_masks.insert(asset, {});
    auto *decoding = new QFutureWatcher<Decoded>(this);
    connect(decoding, &QFutureWatcherBase::finished, this, [this, decoding, asset] {
        decoding->deleteLater();
        // Let go of while it was being decoded.
        if (!m_masks.contains(asset))
            return;
        const Decoded decoded = decoding->result();
        // The area of a mask that never arrives stays empty.
        if (!decoded.unreadable.isEmpty())
            reportUnhandledError(lcPicture, decoded.unreadable);
        if (!decoded.undecodable.isEmpty())
            qCWarning(lcPicture).noquote() << "Cannot decode the mask" << asset << ":" << decoded.undecodable;
        Mask &mask = m_masks[asset];
        // A failed mask also counts as decoded, with a null image, so later requests neither try
        // again nor log again.
        mask.decoded = true;
        mask.image = decoded.image;
        const QList<Waiting> waiting = std::exchange(mask.waiting, {});
        for (const Waiting &waiter : waiting) {
            // The context pointer turns null when its object is destroyed, and that request is
            // skipped.
            if (waiter.context && !mask.image.isNull())
                waiter.done(mask.image);
        }
    });
    // The future is set after the connection, so even a very quick decoding can't finish
    // unnoticed.
    decoding->setFuture(QtConcurrent::run(readAndDecode, asset));
}
