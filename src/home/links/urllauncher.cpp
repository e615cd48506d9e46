/*
 * Turns a launcher's yes or no into an outcome, delivered from the event loop of the context's
 * thread.
 */
#include "urllauncher.h"

void openUri(UrlLauncher &launcher, const QUrl &uri, QObject *context, Completion<Done> done)
{
    // The address is copied, but `launcher` is captured by reference and must live until the call
    // has run. If `context` is destroyed before that, neither the launch nor `done` happens.
    QMetaObject::invokeMethod(
        context,
        [&launcher, uri, done = std::move(done)] {
            if (launcher.launch(uri))
                done(Outcome::ok({}));
            else
                done(Outcome::fail(QStringLiteral("Could not launch ") + uri.toString()));
        },
        Qt::QueuedConnection);
}
