// The picture holder's whole path over any body that a server labels as a picture: decode by
// content, cut the header band off as the application does, encode as PNG. What comes out
// decodes to exactly the pixels that were kept, and the same bytes always decode to the same
// pixels, whatever the memory held before.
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
        if (count > 0)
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

// Memory of a picture's size left holding a pattern of its own, where the allocator is likely to
// hand out the next picture's pixels: a pixel the decoder never writes then differs from one
// decode to the next.
void disturbMemory(qsizetype bytes)
{
    static unsigned char pattern = 0;
    ++pattern;
    auto *block = static_cast<volatile unsigned char *>(std::malloc(size_t(bytes)));
    if (!block)
        return;
    for (qsizetype i = 0; i < bytes; ++i)
        block[i] = pattern;
    std::free(const_cast<unsigned char *>(block));
}

// QImage's == looks each pixel of an indexed picture up in its colour table, past the table's end
// for a pixel that names a colour the table does not have: those pictures are compared by index.
bool samePixels(const QImage &first, const QImage &second)
{
    const QImage::Format format = first.format();
    if (format != QImage::Format_Mono && format != QImage::Format_MonoLSB && format != QImage::Format_Indexed8)
        return first == second;
    if (second.format() != format || second.size() != first.size() || second.colorTable() != first.colorTable())
        return false;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (first.pixelIndex(x, y) != second.pixelIndex(x, y))
                return false;
        }
    }
    return true;
}

bool sameOutcome(const Expected<QImage> &first, const Expected<QImage> &second)
{
    if (first.isOk() != second.isOk())
        return false;
    return first.isOk() ? samePixels(first.value(), second.value()) : first.error() == second.error();
}

QImage asEncoded(const QImage &image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
}

} // namespace

// AddressSanitizer hands freed memory out again only after 256 MB of other frees, and fills the
// first 4 KiB of every block with one byte: two decodes would see the same memory for thousands
// of runs, and the disturbed block would not reach the second one. Here freed memory is handed
// out again at once (neither the shared quarantine nor a thread's own holds it back) and as it
// is, so a decoder's unwritten pixel shows in the first run. A use after free is still reported
// until the memory is handed out again.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0:max_malloc_fill_size=0";
}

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
    const Expected<QImage> decoded = ImageEx::decodeByContent(currentBody);
    disturbMemory(decoded.isOk() ? decoded.value().sizeInBytes() : 0);
    if (!sameOutcome(decoded, ImageEx::decodeByContent(currentBody)))
        std::abort();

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
