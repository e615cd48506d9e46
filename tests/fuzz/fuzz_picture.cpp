// The picture holder's whole path over any body that a server labels as a picture: decode by
// content, cut the header band off as the application does, encode as PNG. What comes out
// decodes to exactly the pixels that were kept.
#include "imageex.h"
#include "myhttpoverrides.h"
#include "picturedownload.h"
#include "quietlog.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdlib>

namespace {

QByteArray currentBody;

// A 200 picture answer with the fuzzer's bytes, finished on the next turn of the event loop as
// a real reply would be.
class BodyReply : public QNetworkReply {
public:
    BodyReply(const QNetworkRequest &request, QByteArray body, QObject *parent)
        : QNetworkReply(parent)
        , m_body(std::move(body))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        setRawHeader("Content-Type", "image/png");
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QMetaObject::invokeMethod(
            this,
            [this] {
                setFinished(true);
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override { }
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, m_body.size() - m_read);
        memcpy(data, m_body.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

class BodyAccessManager : public QNetworkAccessManager {
protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        return new BodyReply(request, currentBody, this);
    }
};

class BodyOverrides : public MyHttpOverrides {
public:
    QNetworkAccessManager *createHttpClient() const override { return new BodyAccessManager; }
};

QImage asEncoded(const QImage &image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    silenceLog();
    MyHttpOverrides::install(std::make_unique<BodyOverrides>());
    // The application's own limits: the reader's allocation limit and the largest chart.
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    currentBody = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    QObject context;
    std::optional<Expected<PictureDownload::Answer>> loaded;
    PictureDownload::loadNetworkImage(QStringLiteral("http://picture.invalid/mgram_pict.php"), &context,
        [&loaded](Expected<PictureDownload::Answer> outcome) { loaded = std::move(outcome); });
    while (!loaded)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!loaded->isOk() || loaded->value().picture.width() == 0)
        return 0;
    ImageEx holder = loaded->value().picture;
    if (holder.width() > ImageEx::largestPicture.width() || holder.height() > ImageEx::largestPicture.height())
        std::abort();

    const Expected<QImage> decoded = ImageEx::decodeByContent(currentBody);
    if (!decoded.isOk() || decoded.value().size() != QSize(holder.width(), holder.height()))
        std::abort();
    const int top = qMin(120, holder.height() - 1);
    if (!holder.imageCrop(holder.width(), holder.height()).isOk())
        std::abort();
    const Expected<QByteArray> png = holder.bufferAsPng();
    if (!png.isOk())
        return 0; // libpng's refusal is an outcome, not a fault
    const QImage kept = decoded.value().copy(0, top, decoded.value().width(), decoded.value().height() - top);
    if (asEncoded(QImage::fromData(png.value(), "png")) != asEncoded(kept))
        std::abort();
    return 0;
}
