#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The user's choices of how the application lives on the desktop: closing the window to the tray,
// a notice of a newer forecast, a notice of rain to come. Each is off until the user turns it on.
// A change made from the settings dialog says so by `edited`, so that it is saved; one read from
// the stored settings does not.
class DesktopChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home screen owns the desktop choices")

    Q_PROPERTY(bool closeToTray READ closeToTray WRITE setCloseToTray NOTIFY closeToTrayChanged)
    Q_PROPERTY(bool newRunNotices READ newRunNotices WRITE setNewRunNotices NOTIFY newRunNoticesChanged)
    Q_PROPERTY(bool rainNotices READ rainNotices WRITE setRainNotices NOTIFY rainNoticesChanged)

public:
    struct Values {
        bool closeToTray = false;
        bool newRunNotices = false;
        bool rainNotices = false;
    };

    explicit DesktopChoices(QObject *parent = nullptr);

    bool closeToTray() const { return m_values.closeToTray; }
    bool newRunNotices() const { return m_values.newRunNotices; }
    bool rainNotices() const { return m_values.rainNotices; }
    const Values &values() const { return m_values; }

    void setCloseToTray(bool on);
    void setNewRunNotices(bool on);
    void setRainNotices(bool on);
    // The stored choices, as they were read: not an edit.
    void restore(const Values &values);

Q_SIGNALS:
    void closeToTrayChanged();
    void newRunNoticesChanged();
    void rainNoticesChanged();
    // The user changed a choice.
    void edited();

private:
    // Sets one choice; says whether it changed.
    bool set(bool Values::*choice, bool on, void (DesktopChoices::*changed)());

    Values m_values;
};
