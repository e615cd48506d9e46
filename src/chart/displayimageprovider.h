#pragma once

#include <QQuickImageProvider>
#include <QUrl>

class DisplayImage;

// Serves image://display/<id>: the pixels of the living DisplayImage with that id, as they are,
// when QML shows it. Register on the engine under `id`.
class DisplayImageProvider : public QQuickImageProvider {
public:
    static constexpr auto id = "display";

    // Where an Image's source finds `image` through this provider; empty for the null image.
    static QUrl source(const DisplayImage &image);

    DisplayImageProvider();

    // A null image for an unknown id. A requestedSize scales the picture down to fit, keeping
    // its aspect ratio, as Image.sourceSize does for files.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    static QSize scaledSize(const QSize &original, const QSize &requested);
};
