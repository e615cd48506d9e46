#include "picturedownload.h"

#include "httpclient.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Decoded on a worker thread; `done` is called back on the event loop. The watcher is the
// context's child: when the context goes first, the decoded picture is dropped with it (Qt 6.4's
// QFuture::then(context) asserts instead).
void decode(const QByteArray &bytes, QObject *context, Completion<PictureDownload::Answer> done)
{
    auto *decoding = new QFutureWatcher<Expected<ImageEx>>(context);
    QObject::connect(decoding, &QFutureWatcherBase::finished, decoding, [done = std::move(done), decoding] {
        decoding->deleteLater();
        const Expected<ImageEx> picture = decoding->result();
        if (!picture.isOk())
            return done(Expected<PictureDownload::Answer>::failWith(picture));
        done(Expected<PictureDownload::Answer>::ok({ 200, picture.value() }));
    });
    decoding->setFuture(QtConcurrent::run(&ImageEx::decoded, bytes));
}

} // namespace

void PictureDownload::loadNetworkImage(
    const QString &url, QObject *context, Completion<Answer> done, std::shared_ptr<const ReplaceableWork> work)
{
    HttpClient::get(
        QUrl(url), context,
        [context, done = std::move(done)](const Expected<HttpResponse> &answer) {
            if (!answer.isOk())
                return done(Expected<Answer>::failWith(answer));
            const HttpResponse &response = answer.value();
            if (response.status != 200)
                return done(Expected<Answer>::ok({ response.status, {} }));
            if (!response.header("Content-Type"))
                return done(Expected<Answer>::fail(
                    QStringLiteral("the picture answer has no Content-Type header"), { Fault::Kind::Unusable }));
            decode(response.body, context, done);
        },
        // The load warmed a connection to the picture's server up while its page was read.
        maxPictureBytes, HttpClient::Redirects::Follow, std::move(work), HttpClient::Connection::Warmed);
}
