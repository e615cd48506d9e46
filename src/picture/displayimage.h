#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

// A picture ready for QML: decoded pixels with a process-unique id, handed to the scene graph as
// they are. Copies share the pixels; while any copy lives, DisplayImageProvider finds them under
// id(), and the last copy to go takes them out of reach. Safe to copy and look up from any thread.
class DisplayImage {
public:
    // The null image: no pixels, empty id.
    DisplayImage() = default;

    static DisplayImage fromImage(QImage image);
    // The living image with this id(); the null image when none has it.
    static DisplayImage find(const QString &id);

    QImage image() const;
    // The pixels encoded as PNG (made anew each time: for the picture leaving the application);
    // empty for the null image.
    QByteArray png() const;
    // The same for every copy, and never for another image of this process; empty for the null
    // image.
    QString id() const;
    bool isNull() const;

private:
    struct Payload;
    explicit DisplayImage(std::shared_ptr<const Payload> payload);

    std::shared_ptr<const Payload> m_payload;
};
