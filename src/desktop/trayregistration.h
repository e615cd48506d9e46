#pragma once

#include <QDBusServiceWatcher>
#include <QObject>

// Whether the desktop has a tray that shows our StatusNotifierItem: the item is handed to the
// StatusNotifierWatcher now and each time a watcher appears, and the tray counts as there from
// its answer until the watcher goes. Without a session bus there is never a tray.
class TrayRegistration : public QObject {
    Q_OBJECT
public:
    static constexpr const char *watcherService = "org.kde.StatusNotifierWatcher";

    explicit TrayRegistration(QObject *parent = nullptr);

    bool available() const { return m_available; }

Q_SIGNALS:
    void availableChanged();

private:
    void registerItem();
    void setAvailable(bool available);

    QDBusServiceWatcher m_watcher;
    bool m_available = false;
};
