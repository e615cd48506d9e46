#pragma once

#include <QImage>
#include <QRect>

// A decoded picture's pixels as 32-bit RGB, read row by row without a copy when the decoder
// already gave that layout. Reading outside rect() is the caller's fault: the readers check
// their rectangles against it once.
class PicturePixels {
public:
    explicit PicturePixels(const QImage &picture);

    QRect rect() const { return m_image.rect(); }
    QRgb at(int x, int y) const { return reinterpret_cast<const QRgb *>(m_image.constScanLine(y))[x]; }
    int grey(int x, int y) const { return qGray(at(x, y)); }

private:
    QImage m_image;
};
