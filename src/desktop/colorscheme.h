#pragma once

#include <QDBusVariant>
#include <QObject>

class QDBusMessage;

// Whether the desktop asks for dark windows: the XDG portal's "color-scheme" of the
// "org.freedesktop.appearance" settings, asked once and followed as it changes. Dark only when
// the desktop says so; no preference, light, an answer not understood, no portal and no bus are
// all light.
class ColorScheme : public QObject {
    Q_OBJECT

public:
    explicit ColorScheme(QObject *parent = nullptr);

    // Asks the portal and follows its changes from now on. Asynchronous: until the answer has
    // come, the scheme is light.
    void ask();
    bool dark() const { return m_dark; }

Q_SIGNALS:
    void darkChanged();

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void answered(const QDBusMessage &reply);
    // Takes a value of the setting, out of its variants.
    void take(const QVariant &value);
    void setDark(bool dark);

    bool m_dark = false;
    bool m_oddValueLogged = false;
};
