#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

#include <optional>

class QWindow;

// The window's size, position and maximised state, kept in a file of their own beside the
// preferences and put back at the next start. A position off every screen falls back to the
// default placement; a size larger than the screen is made to fit it. The file is written once a
// change has rested, so that a logout or a lost display does not forget it; only a regular file
// of at most 64 KiB is read, and it is written 0600 in a folder made 0700.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // What the window is given: its size, and its position unless it keeps the default one.
    struct Placement {
        QSize size;
        std::optional<QPoint> position;
        bool maximized = false;
    };

    // No remembered size makes a window smaller than this, whatever the file says.
    static constexpr QSize minimumSize { 200, 150 };

    explicit WindowPlacement(QString filePath, QObject *parent = nullptr);

    // window.json beside the preferences file.
    static QString defaultFilePath();

    // Puts the remembered placement on the window (before it is shown) and follows it from then
    // on; the placement is written half a second after a change, and when the application quits.
    void restore(QWindow *window);
    // Writes the placement now, unless the file already holds it.
    void save();

    // The placement that a window.json text asks for, fitted to the screens whose available
    // geometries are given, the primary screen first; nothing when the text holds no positive
    // size. A member that is not a number counts as missing. The size is bounded by the screen
    // the window lands on (the primary one when it keeps the default position), but never below
    // minimumSize; a position from which the window could not be seen and grabbed on any screen
    // gives way to the default one.
    static std::optional<Placement> placementFor(const QByteArray &json, const QList<QRect> &screens);

private:
    void track();
    // The file's text for the window as it is now.
    QByteArray text() const;

    QString m_filePath;
    QPointer<QWindow> m_window;
    QRect m_normalGeometry;
    // What the file holds, as far as this run knows: a rest that changed nothing writes nothing.
    QByteArray m_saved;
    QTimer m_rest;
};
