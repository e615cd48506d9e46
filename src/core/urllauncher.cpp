/*
 * Launches from the context's event loop, not inside openUri itself; if the context is destroyed
 * first, neither launch nor done happens.
 */
#include "urllauncher.h"

void openUri(UrlLauncher &launcher, const QUrl &uri, QObject *context, Completion<Done> done)
{
    QMetaObject::invokeMethod(
        context,
        [&launcher, uri, done = std::move(done)] {
            if (launcher.launch(uri))
                done(Status::ok({}));
            else
                done(Status::fail(QStringLiteral("Could not launch ") + uri.toString()));
        },
        Qt::QueuedConnection);
}
