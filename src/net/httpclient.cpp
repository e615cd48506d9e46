#include "httpclient.h"

#include "handoff.h"
#include "myhttpoverrides.h"
#include "networkthread.h"
#include "replaceablework.h"
#include "warmup.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

constexpr int maximumRedirects = 5;
// How much of the body Qt may read ahead of this side. Without a bound, Qt reads a chunked body
// for as long as bytes keep coming before it hands any of them over: gigabytes, past every cap.
constexpr qint64 readAheadBytes = 256 * 1024;

// A limit as people read it: "30 s", "0.3 s".
QString inSeconds(std::chrono::milliseconds limit)
{
    return QStringLiteral("%1 s").arg(double(limit.count()) / 1000.0);
}

// Qt reports no error with a 1xx-3xx status, and with a 4xx or 5xx one the content or server
// error it maps from that status. Any other pairing means the request broke down after the
// status line (a 200 whose body does not decompress comes as UnknownContentError, the very
// code a 4xx can map to), and a number outside 100-599 is no HTTP status at all.
bool isAnswer(const QNetworkReply *reply)
{
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        return false;
    const int status = statusAttribute.toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (status >= 100 && status < 400)
        return error == QNetworkReply::NoError;
    if (status >= 400 && status < 500) {
        return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
            || error == QNetworkReply::ProtocolInvalidOperationError // 400, 418
            || error == QNetworkReply::ProxyAuthenticationRequiredError; // 407
    }
    if (status >= 500 && status < 600)
        return error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
    return false;
}

// How a request that failed on the way, or ended with an error that no answer comes with, is
// told apart by whoever waits for it.
Fault::Kind faultOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return Fault::Kind::Unreachable;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
        return Fault::Kind::Silent;
    case QNetworkReply::SslHandshakeFailedError:
        return Fault::Kind::Untrusted;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolFailure:
        return Fault::Kind::Unusable;
    default:
        return Fault::Kind::Other;
    }
}

// Why a request that failed on the way, or ended with an error that no answer comes with, has
// no answer, in one line.
QString failureOf(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::UnknownContentError && status >= 200 && status < 300)
        return QStringLiteral("the answer could not be decompressed");
    return reply->errorString().simplified();
}

// The statuses whose Location is followed, as browsers (and Qt) follow them.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

// One GET from start to end, in the network thread: its turn at the server, its reply, the
// whole-request deadline, the body read so far, and where the outcome goes. A child of the network
// thread's requests; when the request ends, with an answer or not, or its context goes, the
// transfer and its reply go, and the connection with them.
class Transfer : public QObject, private Admission::Entrant {
public:
    Transfer(NetworkRequests &requests, std::shared_ptr<const MyHttpOverrides> factory, const QUrl &url,
        qint64 maxBodyBytes, HttpClient::Redirects redirects, std::shared_ptr<Handoff> handoff,
        std::shared_ptr<const ReplaceableWork> work, HttpClient::Connection connection)
        : QObject(&requests)
        , m_factory(std::move(factory))
        , m_client(requests.client(m_factory))
        , m_admission(requests.admission())
        , m_openings(requests.openings())
        , m_inactivityLimit(m_factory->inactivityLimit())
        , m_maxBodyBytes(maxBodyBytes)
        , m_followsRedirects(redirects == HttpClient::Redirects::Follow)
        , m_warmed(connection == HttpClient::Connection::Warmed)
        , m_handoff(std::move(handoff))
        , m_work(std::move(work))
        , m_url(url)
        , m_timeLeft(m_factory->requestLimit())
    {
        // Nobody is left to take the outcome: the request ends at once, its connection with it.
        m_handoff->whenContextGoes([this] { close(); });
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this, requestLimit = m_timeLeft] {
            fail(QStringLiteral("the answer took longer than %1").arg(inSeconds(requestLimit)), Fault::Kind::Silent);
        });
        m_admission.enter(this, url);
    }

    // The reply goes before the client that it may hold last.
    ~Transfer() override { delete m_reply; }

private:
    // The whole request's limit runs while one of its addresses is being asked, never while it
    // waits its turn at a server.
    void go() override
    {
        m_deadline.start(m_timeLeft);
        send(m_url);
    }

    void yield() override { fail(QStringLiteral("replaced by a newer load"), Fault::Kind::Other); }

    bool isReplaced() const override { return m_work && m_work->isReplaced(); }

    // Asks for `url`: the first address, or where a redirect leads.
    void send(const QUrl &url)
    {
        m_reply = m_client->get(requestFor(url));
        m_opening = Admission::serverOf(url);
        m_openings.begin(*m_opening);
        connect(m_reply, &QNetworkReply::requestSent, this, &Transfer::opened);
        m_reply->setReadBufferSize(readAheadBytes);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &Transfer::takeHeaders);
        connect(m_reply, &QNetworkReply::readyRead, this, [this] {
            if (!takeBody())
                failTooLarge();
        });
        // Qt does not always finish a reply after an error: a body that fails to decompress
        // stalls it for good while the read-ahead is bounded. An error that no answer comes with
        // ends the request at once.
        connect(m_reply, &QNetworkReply::errorOccurred, this, [this] {
            if (!isAnswer(m_reply))
                failOnTheWay();
        });
        connect(m_reply, &QNetworkReply::finished, this, &Transfer::finish);
    }

    // Follows a redirect as soon as its headers are in, its body unread, on a connection of its
    // own: at most 5 of them, only to http and https, and never from https down to http; one
    // that names no address leads nowhere and is no answer. Anything else is the answer, and a
    // body announced as too large is refused before any of it is read.
    void takeHeaders()
    {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_followsRedirects && isRedirect(status))
            return follow(m_reply->rawHeader("Location"));
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBodyBytes)
            failTooLarge();
    }

    void follow(const QByteArray &location)
    {
        if (location.isEmpty())
            return fail(QStringLiteral("a redirect without an address to follow"), Fault::Kind::Unusable);
        if (++m_redirects > maximumRedirects)
            return fail(QStringLiteral("Too many redirects"), Fault::Kind::Unusable);
        const QUrl target = m_reply->url().resolved(QUrl::fromEncoded(location));
        if (!HttpClient::isFetchable(target)) {
            return fail(QStringLiteral("refused to follow a redirect to %1: only http and https addresses are fetched")
                            .arg(target.toDisplayString()),
                Fault::Kind::Unusable);
        }
        if (m_reply->url().scheme().toLower() == QLatin1String("https")
            && target.scheme().toLower() == QLatin1String("http"))
            return fail(QStringLiteral("Insecure redirect"), Fault::Kind::Unusable);
        drop(std::exchange(m_reply, nullptr));
        m_body.clear();
        m_timeLeft = m_deadline.remainingTimeAsDuration();
        m_deadline.stop();
        m_url = target;
        m_admission.move(this, target);
    }

    QNetworkRequest requestFor(const QUrl &url) const
    {
        QNetworkRequest request(url);
        // Qt following a redirect itself may leave a second connection open beside the first.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Qt restarts this on every byte that arrives; it covers connecting and the TLS
        // handshake too, and aborts the reply when it runs out.
        request.setTransferTimeout(int(m_inactivityLimit.count()));
        // Qt bounds its reading ahead only on HTTP/1.1, and a connection that carries a single
        // request gains nothing from HTTP/2.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        // Every request on a connection of its own, closed after its answer, although all share
        // one client: the server is asked to close it, and the client keeps no connection once
        // its request has ended (one cut short included). Cookies stay out of the shared client's
        // jar, as they stayed in a client of their own.
        request.setRawHeader("Connection", "close");
        request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, 0);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (m_warmed)
            WarmUp::joinWarmed(request, url);
        return request;
    }

    void failTooLarge()
    {
        fail(QStringLiteral("the answer is larger than %1 bytes").arg(m_maxBodyBytes), Fault::Kind::Unusable);
    }

    void failOnTheWay()
    {
        // Nothing but the transfer timeout aborts the reply, and an aborted reply is closed.
        if (!m_reply->isOpen()) {
            fail(QStringLiteral("the server did not answer for %1").arg(inSeconds(m_inactivityLimit)),
                Fault::Kind::Silent);
            return;
        }
        fail(failureOf(m_reply), faultOf(m_reply->error()));
    }

    // Moves what has arrived into the body, never more than one byte past the cap; false once
    // the body is past it.
    bool takeBody()
    {
        // What has arrived, not the cap: QIODevice::read() allocates as much as it is allowed to
        // read, and the body would keep that capacity.
        const qint64 arrived = std::min(m_reply->bytesAvailable(), m_maxBodyBytes + 1 - m_body.size());
        if (arrived > 0)
            m_body += m_reply->read(arrived);
        return m_body.size() <= m_maxBodyBytes;
    }

    void finish()
    {
        if (!m_reply->isOpen() || !isAnswer(m_reply))
            return failOnTheWay();
        // A reply may finish with bytes that no readyRead announced.
        if (!takeBody())
            return failTooLarge();
        HttpResponse response;
        response.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.headers = m_reply->rawHeaderPairs();
        response.body = std::move(m_body);
        end(Expected<HttpResponse>::ok(std::move(response)));
    }

    void fail(const QString &reason, Fault::Kind kind) { end(Expected<HttpResponse>::fail(reason, { kind })); }

    // The request's one end: the outcome goes to its context's thread.
    void end(Expected<HttpResponse> outcome)
    {
        m_handoff->deliver(std::move(outcome));
        close();
    }

    // The reply is not aborted but deleted: Qt reports only a reply's first error, so an abort
    // after an error status would pass for that status.
    void close()
    {
        m_deadline.stop();
        m_handoff->whenContextGoes({});
        if (m_reply)
            drop(std::exchange(m_reply, nullptr));
        m_admission.leave(this);
        deleteLater();
    }

    // Later, as this may run inside one of the reply's own signals.
    void drop(QNetworkReply *reply)
    {
        opened();
        reply->disconnect(this);
        reply->deleteLater();
    }

    // Its request has been sent, or it goes before it could be.
    void opened()
    {
        if (const std::optional<QString> server = std::exchange(m_opening, std::nullopt))
            m_openings.end(*server);
    }

    // The factory of the client, held while the request runs.
    const std::shared_ptr<const MyHttpOverrides> m_factory;
    const std::shared_ptr<QNetworkAccessManager> m_client;
    Admission &m_admission;
    ConnectionOpenings &m_openings;
    const std::chrono::milliseconds m_inactivityLimit;
    const qint64 m_maxBodyBytes;
    const bool m_followsRedirects;
    const bool m_warmed;
    const std::shared_ptr<Handoff> m_handoff;
    const std::shared_ptr<const ReplaceableWork> m_work;
    int m_redirects = 0;
    // The address asked for now, or next once its turn comes.
    QUrl m_url;
    // What is left of the whole request's limit: all of it until the request is first sent.
    std::chrono::milliseconds m_timeLeft;
    QNetworkReply *m_reply = nullptr;
    // The server that its reply is opening a connection to, until its request has been sent.
    std::optional<QString> m_opening;
    QTimer m_deadline;
    QByteArray m_body;
};

struct MediaType {
    QByteArray type;
    std::optional<QByteArray> charset;
};

// "type/subtype" followed by ";name=value" parameters, values as tokens or quoted strings.
std::optional<MediaType> parseMediaType(const QByteArray &value)
{
    const QList<QByteArray> parts = value.split(';');
    MediaType media { parts.first().trimmed().toLower(), std::nullopt };
    const qsizetype slash = media.type.indexOf('/');
    if (slash <= 0 || slash == media.type.size() - 1 || media.type.indexOf('/', slash + 1) >= 0
        || media.type.contains(' '))
        return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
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
        return Expected<QString>::fail(
            QStringLiteral("the body does not decode as %1").arg(QString::fromLatin1(name)), { Fault::Kind::Unusable });
    return Expected<QString>::ok(std::move(text));
}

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

Expected<QString> HttpResponse::text() const
{
    const std::optional<QByteArray> contentType = header("Content-Type");
    std::optional<MediaType> media;
    if (contentType) {
        media = parseMediaType(*contentType);
        if (!media) {
            return Expected<QString>::fail(
                QStringLiteral("invalid Content-Type: %1").arg(QString::fromLatin1(*contentType)),
                { Fault::Kind::Unusable });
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

void HttpClient::get(const QUrl &url, QObject *context, Completion<HttpResponse> done, qint64 maxBodyBytes,
    Redirects redirects, std::shared_ptr<const ReplaceableWork> work, Connection connection)
{
    std::shared_ptr<Handoff> handoff = Handoff::make(context, std::move(done));
    if (!isFetchable(url)) {
        handoff->deliver(Expected<HttpResponse>::fail(
            QStringLiteral("refused to fetch %1: only http and https addresses are fetched")
                .arg(url.toDisplayString())));
        return;
    }
    // The transfer belongs to the network thread's requests and ends by deleting itself. Asked
    // there, it starts at once, before whatever the thread has yet to run.
    auto start = [factory = MyHttpOverrides::current(), url, maxBodyBytes, redirects, handoff, work = std::move(work),
                     connection](NetworkRequests &requests) {
        new Transfer(requests, factory, url, maxBodyBytes, redirects, handoff, work, connection);
    };
    if (NetworkRequests *const here = NetworkThread::here()) {
        start(*here);
        return;
    }
    if (!NetworkThread::post(std::move(start)))
        handoff->deliver(Expected<HttpResponse>::fail(QStringLiteral("the application is ending")));
}

void HttpClient::warmUp(const QUrl &url)
{
    if (!isFetchable(url))
        return;
    NetworkThread::post([factory = MyHttpOverrides::current(), url](
                            NetworkRequests &requests) { WarmUp::start(requests, factory, url); });
}
