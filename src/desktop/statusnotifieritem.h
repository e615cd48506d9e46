#pragma once

#include "traydbustypes.h"

#include <QDBusObjectPath>
#include <QObject>

// The application's icon in the tray, as the desktop's StatusNotifierItem protocol shows it: an
// object at /StatusNotifierItem on the session bus whose properties the tray's host reads (the
// pictures, the tooltip, the menu's path) after each New… signal. What a click does is left to
// whoever listens to `activated`.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")

    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(SniPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    static constexpr const char *path = "/StatusNotifierItem";

    // `id` names the application to the host; `title` is what it says of it; `menuPath` is
    // where the item's menu is exported on the same connection.
    StatusNotifierItem(const QString &id, const QString &title, const QString &menuPath, QObject *parent = nullptr);

    // Exports the item on the session bus; false when it cannot be.
    bool exportOnBus();

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString status() const { return QStringLiteral("Active"); }
    QString iconName() const { return {}; }
    SniPixmaps iconPixmap() const { return m_icon; }
    SniToolTip toolTip() const { return m_toolTip; }
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return m_menu; }

    // The icon's pictures, one per size.
    void setIcon(const QList<QImage> &sizes);
    void setToolTip(const QString &title, const QString &text);

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString &orientation);

Q_SIGNALS:
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewStatus();
    // A click on the icon.
    void activated();

private:
    const QString m_id;
    const QString m_title;
    const QDBusObjectPath m_menu;
    SniPixmaps m_icon;
    SniToolTip m_toolTip;
};
