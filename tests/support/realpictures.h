#pragma once

#include <QImage>
#include <QString>

// The service's own picture in tests/data/real/: run 2018081406, 540 x 780, its header band's 120
// rows on top (painted red).
inline QImage realPicture()
{
    return QImage(QStringLiteral(METEOGRAM_TEST_DATA "/real/banded-2018081406-390-152-full.png"))
        .convertToFormat(QImage::Format_RGB32);
}

inline QString realRunStamp()
{
    return QStringLiteral("2018081406");
}

// The real picture stretched to 630 wide so that its frame lines land where the service draws
// them at that width, 68 and 561: each column takes the nearest column of the 540-wide picture
// under the linear map between the two pairs of frame columns. Its rows stay as they are.
inline QImage realPictureAt630()
{
    const QImage narrow = realPicture();
    QImage wide(630, narrow.height(), QImage::Format_RGB32);
    for (int x = 0; x < wide.width(); ++x) {
        const int from = qBound(0, qRound(62 + (x - 68) * 415.0 / 493.0), narrow.width() - 1);
        for (int y = 0; y < wide.height(); ++y)
            wide.setPixel(x, y, narrow.pixel(from, y));
    }
    return wide;
}
