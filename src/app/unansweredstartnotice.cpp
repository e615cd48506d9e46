#include "unansweredstartnotice.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

QQuickWindow *UnansweredStartNotice::show()
{
    // A few lines of text need no GPU, nor the wait for the renderer's probe.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    m_engine.load(QUrl(QStringLiteral("qrc:/Meteogram/qml/UnansweredStart.qml")));
    return m_engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
}
