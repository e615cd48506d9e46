#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <memory>

// A picture ready for QML: decoded pixels with a process-unique id, handed to the scene graph as
// they are. Copies share the pixels; while any copy lives, DisplayImageProvider finds them under
// source(), and the last copy to go takes them out of reach. Safe to copy and look up from any
// thread.
class DisplayImage {
public:
    // The null image: no pixels, empty source.
    DisplayImage() = default;

    static DisplayImage fromImage(QImage image);
    // The living image whose source() ends in this id; the null image when none does.
    static DisplayImage find(const QString &id);

    QImage image() const;
    // The pixels encoded as PNG (made anew each time: for the picture leaving the application);
    // empty for the null image.
    QByteArray png() const;
    // image://display/<id>, for an Image's source; empty for the null image.
    QUrl source() const;
    bool isNull() const;

private:
    struct Payload;
    explicit DisplayImage(std::shared_ptr<const Payload> payload);

    std::shared_ptr<const Payload> m_payload;
};
