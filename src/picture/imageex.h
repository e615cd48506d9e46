#pragma once

#include "displayimage.h"
#include "expected.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// The meteogram picture: the bytes as they were downloaded, decoded by their content whatever
// their Content-Type said, with the header band cut off or not, handed to the screen as it is or
// as PNG bytes. A value: copies share their pixels and bytes, and nothing here touches the
// network, so a picture can be made on any thread.
class ImageEx {
public:
    // The height in pixels of the picture's header band, which carries advertising.
    static constexpr int headerBandRows = 120;
    // The largest picture decoded: the service's charts are 540 or 630 wide and under 1000 high;
    // anything far larger is refused from its header, before a pixel is decoded.
    static constexpr QSize largestPicture { 2160, 4000 };

    ImageEx() = default;

    // The picture that downloaded bytes hold, as decodeByContent reads them, holding the bytes
    // with it: no picture (and no bytes) when they are of no known picture format. Fails with the
    // codec's error when a known format does not decode, and when the picture is larger than
    // largestPicture.
    static Expected<ImageEx> decoded(const QByteArray &bytes);

    // Keeps the rectangle that starts at row 120 (the last row of a shorter picture), at most
    // width wide and at most as tall as the picture has rows below that start. Fails when there
    // is no picture or the size is not positive.
    Outcome imageCrop(int width, int height);
    // The whole picture below its band, as imageCrop at the picture's own size keeps it.
    static QImage withoutHeaderBand(const QImage &picture);

    // 0 when there is no picture.
    int width() const;
    int height() const;

    // Whether the picture has had its header band removed by imageCrop: a picture held on after
    // a non-200 answer keeps it, so it is cropped only once.
    bool headerRemoved() const;
    // The picture as it was downloaded; empty when there is none.
    QByteArray heldBytes() const;

    // Fail when there is no picture. bufferAsPng encodes anew at each call; imageAsPng gives
    // the held pixels to the screen as they are, to be encoded only if they leave the application.
    Expected<QByteArray> bufferAsPng() const;
    Expected<DisplayImage> imageAsPng() const;

    // The decoding rule of a downloaded picture: a null image when the bytes are of no
    // recognised format, the codec's error when a recognised format does not decode or is too
    // large, and why when its reader would show pixels it never wrote (UnreadPixels). The same
    // bytes always give the same pixels.
    static Expected<QImage> decodeByContent(const QByteArray &bytes);

private:
    // The first row below the band: row 120, or the last row of a shorter picture.
    static int bandTop(int pictureHeight);
    // Why a picture of this size is refused, or nothing when a chart can be this large.
    static std::optional<QString> refusalOfSize(QSize size);

    QImage _image;
    QByteArray m_heldBytes;
    bool m_headerRemoved = false;
};
