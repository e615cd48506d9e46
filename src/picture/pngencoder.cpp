#include "pngencoder.h"

#include <QStringList>

#include <png.h>

#include <csetjmp>
#include <new>

namespace {

// Where libpng's callbacks put the bytes and the error text. It lives in the caller's frame,
// so a longjmp out of libpng never skips its destructor.
struct PngSink {
    QByteArray bytes;
    QString error;
    // libpng warns about the cause before it gives up with a general error.
    QStringList warnings;
};

// The sink is both the error pointer and the output pointer of the write struct.
PngSink *sinkOf(png_structp png)
{
    return static_cast<PngSink *>(png_get_error_ptr(png));
}

void onPngError(png_structp png, png_const_charp message)
{
    sinkOf(png)->error = QString::fromUtf8(message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp png, png_const_charp message)
{
    sinkOf(png)->warnings.append(QString::fromUtf8(message));
}

void onPngWrite(png_structp png, png_bytep data, png_size_t length)
{
    bool appended = true;
    try {
        sinkOf(png)->bytes.append(reinterpret_cast<const char *>(data), qsizetype(length));
    } catch (const std::bad_alloc &) {
        appended = false;
    }
    // Outside the handler: png_error leaves by longjmp, which must not cross a live exception.
    if (!appended)
        png_error(png, "out of memory");
}

void onPngFlush(png_structp)
{
}

// Holds only trivially destructible locals after setjmp, as longjmp requires.
bool writePng(const QImage &pixels, bool alpha, PngSink &sink)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        sink.error = QStringLiteral("libpng could not start");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    png_set_write_fn(png, &sink, onPngWrite, onPngFlush);
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_IHDR(png, info, png_uint_32(pixels.width()), png_uint_32(pixels.height()), 8,
        alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
        PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < pixels.height(); ++y)
        png_write_row(png, pixels.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

Expected<QByteArray> PngEncoder::encode(const QImage &image)
{
    if (image.isNull())
        return Expected<QByteArray>::fail(QStringLiteral("there is no picture to encode"));

    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull())
        return Expected<QByteArray>::fail(QStringLiteral("not enough memory to encode the picture"));

    PngSink sink;
    if (!writePng(pixels, alpha, sink)) {
        sink.warnings.prepend(sink.error);
        return Expected<QByteArray>::fail(
            QStringLiteral("PNG encoding failed: %1").arg(sink.warnings.join(QStringLiteral("; "))));
    }
    return Expected<QByteArray>::ok(std::move(sink.bytes));
}
