#pragma once

#include <QObject>
#include <QPointer>

class DesktopChoices;
class QWindow;
class TrayRegistration;

// Closing the window to the tray: with the user's choice on and a tray there, closing the window
// hides it and the application runs on; without a tray the window closes as ever. When the tray
// goes while the window is hidden, the window comes back, or nothing would be left to open it.
class CloseToTray : public QObject {
    Q_OBJECT
public:
    CloseToTray(
        QWindow *window, const DesktopChoices &choices, const TrayRegistration &tray, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWindow> m_window;
    const DesktopChoices &m_choices;
    const TrayRegistration &m_tray;
};
