/*
 * Sends single GET requests and turns each finished reply into either an HttpResponse or an error
 * text. get() turns away addresses that isFetchable() refuses and gives every other request a
 * network client of its own; when the reply finishes, isAnswer() decides whether done receives a
 * response or a failure. A 404 therefore arrives as a response, and callers have to check the
 * status themselves. Decoding is left to text(), which picks the character set from the
 * Content-Type header.
 */
#include "httpclient.h"

#include "myhttpoverrides.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>

namespace {

constexpr int maximumRedirects = 5;

// A reply whose error is about the answer's content or the server (4xx, 5xx) still is an answer;
// every other error means there is no complete answer.
bool isAnswer(const QNetworkReply *reply)
{
    const int code = reply->error();
    const bool hasStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // QNetworkReply numbers its content errors 201 to 299 and its server errors 401 to 499; these
    // are not HTTP statuses. A 404 is reported as 203 and counts as an answer, while a connection
    // closed early is 2 and does not, even if a status had come.
    const bool answerError = (code > 200 && code < 300) || (code > 400 && code < 500);
    return hasStatus && (code == QNetworkReply::NoError || answerError);
}

HttpResponse toResponse(QNetworkReply *reply)
{
    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    return response;
}

struct MediaType
{
    QByteArray type;
    std::optional<QByteArray> charset;
};

// "type/subtype" followed by ";name=value" parameters, values as tokens or quoted strings.
std::optional<MediaType> parseMediaType(const QByteArray &value)
{
    const QList<QByteArray> parts = value.split(';');
    MediaType media{parts.first().trimmed().toLower(), std::nullopt};
    const qsizetype slash = media.type.indexOf('/');
    // Without a slash indexOf gives -1, so the first test covers a missing slash as well as an
    // empty type. In "text/" the slash is at 4 and the size is 5, so the missing subtype is
    // refused.
    if (slash <= 0 || slash == media.type.size() - 1 || media.type.indexOf('/', slash + 1) >= 0
        || media.type.contains(' '))
        return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        // A semicolon at the end, as in "text/html;", is let through; an empty parameter further
        // forward has no equals sign and makes the whole value invalid.
        if (parameter.isEmpty() && i == parts.size() - 1)
            break;
        const qsizetype equals = parameter.indexOf('=');
        if (equals <= 0)
            return std::nullopt;
        QByteArray name = parameter.left(equals).trimmed().toLower();
        QByteArray parameterValue = parameter.mid(equals + 1).trimmed();
        if (parameterValue.size() >= 2 && parameterValue.startsWith('"') && parameterValue.endsWith('"'))
            parameterValue = parameterValue.mid(1, parameterValue.size() - 2);
        else if (parameterValue.isEmpty() || parameterValue.contains('"'))
            return std::nullopt;
        if (name == "charset")
            media.charset = parameterValue;
    }
    return media;
}

Expected<QString> decode(const QByteArray &bytes, QStringDecoder decoder, const QByteArray &name)
{
    // A byte-order mark stays in the text: it is part of what the server sent.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Expected<QString>::fail(QStringLiteral("the body does not decode as %1").arg(QString::fromLatin1(name)));
    return Expected<QString>::ok(std::move(text));
}

// Stateless makes a character cut off at the end of the body an error; otherwise the decoder would
// hold it back for a next piece that never comes.
constexpr auto decoderFlags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

} // namespace

std::optional<QByteArray> HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// A charset that Qt does not know is no failure: the choice falls through to UTF-8 for JSON and to
// Latin-1 for the rest, also when there is no Content-Type. Latin-1 maps each byte to one
// character, so that last way cannot fail.
Expected<QString> HttpResponse::text() const
{
    const std::optional<QByteArray> contentType = header("Content-Type");
    std::optional<MediaType> media;
    if (contentType) {
        media = parseMediaType(*contentType);
        if (!media) {
            return Expected<QString>::fail(
                QStringLiteral("invalid Content-Type: %1").arg(QString::fromLatin1(*contentType)));
        }
        if (media->charset) {
            QStringDecoder named(media->charset->constData(), decoderFlags);
            if (named.isValid())
                return decode(body, std::move(named), *media->charset);
        }
    }
    if (media && media->type == "application/json")
        return decode(body, QStringDecoder(QStringConverter::Utf8, decoderFlags), "utf-8");
    return Expected<QString>::ok(QString::fromLatin1(body));
}

bool HttpClient::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void HttpClient::get(const QUrl &url, QObject *context, Completion<HttpResponse> done)
{
    if (!isFetchable(url)) {
        const QString error = QStringLiteral("refused to fetch %1: only http and https addresses are fetched")
                                  .arg(url.toDisplayString());
        // Queued, so that done does not run before get() has returned, and is dropped if context
        // is destroyed first.
        QMetaObject::invokeMethod(
            context, [done = std::move(done), error] { done(Expected<HttpResponse>::fail(error)); },
            Qt::QueuedConnection);
        return;
    }

    QNetworkAccessManager *client = MyHttpOverrides::current().createHttpClient();
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    QNetworkReply *reply = client->get(request);
    reply->setParent(client);
    // The client, and with it the connection, goes when the request has ended, whether or not
    // anybody still waits for the answer.
    QObject::connect(reply, &QNetworkReply::finished, client, &QObject::deleteLater);
    // context has to live in the calling thread: the call is then direct, and reply still exists
    // although its client is already marked for deletion, because deleteLater() waits for the
    // event loop.
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done = std::move(done)] {
        if (isAnswer(reply))
            done(Expected<HttpResponse>::ok(toResponse(reply)));
        else
            done(Expected<HttpResponse>::fail(reply->errorString()));
    });
}
