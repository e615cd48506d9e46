#pragma once

#include "displayimage.h"
#include "expected.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class ReplaceableWork;

// The meteogram picture holder: downloads a picture, decodes it by its content whatever its
// Content-Type says (on a worker thread, so that no picture ever holds up a frame), cuts the
// header band off, and hands the result to the screen as it is, or as PNG bytes.
//
// The asynchronous operations capture `this`: the caller passes as `context` the object that
// owns this holder, so the holder outlives every completion that can still run.
class ImageEx {
public:
    // The height in pixels of the picture's header band, which carries advertising.
    static constexpr int headerBandRows = 120;
    // The largest picture decoded: the service's charts are 540 or 630 wide and under 1000 high;
    // anything far larger is refused from its header, before a pixel is decoded.
    static constexpr QSize largestPicture { 2160, 4000 };

    ImageEx() = default;

    // Fetches url and, on a 200 answer, decodes its body into the held picture. Gives true when
    // a 200 answer was decoded: to a picture, or to nothing when the body is of no known picture
    // format (the held picture is dropped). Gives false for any other status and keeps the
    // picture. Fails, keeping the picture, on a network error, on a 200 answer without a
    // Content-Type header, when a known format does not decode (the codec's error text) and
    // when the picture is larger than largestPicture. The request is part of `work`, when given
    // (see HttpClient::get).
    void loadNetworkImage(const QString &url, QObject *context, Completion<bool> done,
        std::shared_ptr<const ReplaceableWork> work = nullptr);

    // Keeps the rectangle that starts at row 120 (the last row of a shorter picture), at most
    // width wide and at most as tall as the picture has rows below that start. Fails when there
    // is no picture or the size is not positive.
    Outcome imageCrop(int width, int height);
    // The whole picture below its band, as imageCrop at the picture's own size keeps it.
    static QImage withoutHeaderBand(const QImage &picture);

    // 0 when there is no picture.
    int width() const;
    int height() const;

    // Whether the held picture has had its header band removed: set by imageCrop, cleared by a
    // new decode. A picture held on after a non-200 answer keeps it, so it is cropped only once.
    bool headerRemoved() const;
    // The HTTP status of the latest picture answer; 0 before any answer.
    int lastStatus() const;
    // The held picture as it was downloaded; empty when there is none.
    QByteArray heldBytes() const;

    // Fail when there is no picture. bufferAsPng encodes anew at each call; imageAsPng gives
    // the held pixels to the screen as they are, to be encoded only if they leave the application.
    Expected<QByteArray> bufferAsPng() const;
    Expected<DisplayImage> imageAsPng() const;

    // The decoding rule of loadNetworkImage: a null image when the bytes are of no recognised
    // format, the codec's error when a recognised format does not decode or is too large, and
    // why when its reader would show pixels it never wrote (UnreadPixels). The same bytes always
    // give the same pixels.
    static Expected<QImage> decodeByContent(const QByteArray &bytes);

private:
    // One GET. On status 200 with a Content-Type header stores the body and gives true; gives
    // false for any other status; fails on a network error or a missing Content-Type.
    void _loadNetworkImage(
        const QString &url, QObject *context, std::shared_ptr<const ReplaceableWork> work, Completion<bool> done);
    // The first row below the band: row 120, or the last row of a shorter picture.
    static int bandTop(int pictureHeight);
    // Why a picture of this size is refused, or nothing when a chart can be this large.
    static std::optional<QString> refusalOfSize(QSize size);

    std::optional<QByteArray> _bytes;
    QImage _image;
    QByteArray m_heldBytes;
    bool m_headerRemoved = false;
    int m_lastStatus = 0;
};
