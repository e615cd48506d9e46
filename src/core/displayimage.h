#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

// A picture ready for QML: PNG bytes with a process-unique id. Copies share the bytes; while
// any copy lives, DisplayImageProvider finds the bytes under source(), and the last copy to go
// takes them out of reach. Safe to copy and look up from any thread.
class DisplayImage {
public:
    // The null image: no bytes, empty source.
    DisplayImage() = default;

    static DisplayImage fromPng(QByteArray png);
    // The living image whose source() ends in this id; the null image when none does.
    static DisplayImage find(const QString &id);

    QByteArray png() const;
    // image://display/<id>, for an Image's source; empty for the null image.
    QUrl source() const;
    bool isNull() const;

private:
    struct Payload;
    explicit DisplayImage(std::shared_ptr<const Payload> payload);

    std::shared_ptr<const Payload> m_payload;
};
