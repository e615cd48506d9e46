/*
 * Reduces each way the fetch can end to one string, so `done` has no error case to handle.
 */
#include "updateinfo.h"

#include "httpclient.h"

#include <QUrl>

void loadJSONData(const QString &address, QObject *context, std::function<void(QString)> done)
{
    const QString nothing = QStringLiteral("{}");
    if (address.isEmpty()) {
        // Posted rather than called, so `done` does not run inside this call.
        QMetaObject::invokeMethod(
            context, [done = std::move(done), nothing] { done(nothing); }, Qt::QueuedConnection);
        return;
    }
    // The document holds three short members.
    constexpr qint64 maxDocumentBytes = 64 << 10;
    HttpClient::get(
        QUrl(address), context,
        [done = std::move(done), nothing](Expected<HttpResponse> answer) {
            if (!answer.isOk() || answer.value().status != 200)
                return done(nothing);
            // A 200 answer can still fail to convert to text, and then gives "{}" too.
            const Expected<QString> text = answer.value().text();
            done(text.isOk() ? text.value() : nothing);
        },
        maxDocumentBytes);
}
