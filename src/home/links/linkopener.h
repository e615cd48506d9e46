#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class UrlLauncher;

// The menu's three outside addresses, handed to the platform. Nobody waits for the outcome: a
// refusal ends in the error report, and the screen stays as it is.
class LinkOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the link opener")

public:
    enum class Link { Store, Web, Download };
    Q_ENUM(Link)

    LinkOpener(QUrl storeUrl, QUrl webUrl, QUrl downloadUrl, UrlLauncher &launcher, QObject *parent = nullptr);

    Q_INVOKABLE void open(LinkOpener::Link link);

private:
    const QUrl m_storeUrl;
    const QUrl m_webUrl;
    const QUrl m_downloadUrl;
    UrlLauncher &m_launcher;
};
