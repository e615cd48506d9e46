#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>

class QWindow;

// The window's size, position and maximised state, kept in a file of their own beside the
// preferences and put back at the next start. A position off every screen falls back to the
// default placement, with the remembered size.
class WindowPlacement : public QObject
{
    Q_OBJECT
public:
    struct Placement
    {
        QRect geometry;
        bool maximized = false;
    };

    explicit WindowPlacement(QString filePath, QObject *parent = nullptr);

    // window.json beside the preferences file.
    static QString defaultFilePath();

    // Puts the remembered placement on the window (before it is shown) and follows it from then
    // on; the placement is written when the application quits.
    void restore(QWindow *window);
    void save() const;

    static std::optional<Placement> read(const QString &filePath);
    // Whether a window at this place could be seen and grabbed on one of the screens.
    static bool isOnScreen(const QRect &geometry);

private:
    void track();

    QString m_filePath;
    QPointer<QWindow> m_window;
    QRect m_normalGeometry;
};
