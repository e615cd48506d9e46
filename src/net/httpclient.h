#pragma once

#include "expected.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

class ReplaceableWork;

// One answer of an HTTP server: status, headers and the whole body.
struct HttpResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Header value by name, compared without regard to case; empty optional when missing.
    std::optional<QByteArray> header(const QByteArray &name) const;
    // The body as text: the charset that Content-Type names (an unknown name counts as none);
    // without one, UTF-8 for JSON and Latin-1 otherwise. Fails when Content-Type does not
    // parse or the bytes do not decode in the named charset.
    Expected<QString> text() const;
};

// The one GET path of the application. Every request runs in the network thread, on the client
// of the process-wide factory that all requests share, and on a connection of its own that is
// closed after its answer; it verifies certificates, follows at most 5 redirects (or none, when
// asked to keep them: the redirect is then the answer), adds no headers but the one that asks the
// server to close the connection, keeps no cookies, and refuses every address that is not http or
// https, as a first address or as a redirect's target. At most six requests go to one server at a
// time; the rest wait their turn, those of replaced `work` after all others, and one of replaced
// work that holds a connection another request needs ends, failing with "replaced by a newer
// load" (see Admission). Every request ends: once sent, it fails when the server sends nothing
// for the factory's inactivity limit, when the whole request outlasts its request limit (neither
// runs while it waits its turn), or when the body grows past maxBodyBytes; no more than that is
// ever held; and it ends at once, without a word, when its context is destroyed. Only a real HTTP
// status (100-599) counts as an answer. get() is called in the context's thread, where `done` is
// called on a later turn of its event loop.
namespace HttpClient {
constexpr qint64 defaultMaxBodyBytes = 16 * 1024 * 1024;

// Whether a redirect is followed, or handed back as the answer, its status and headers and body.
enum class Redirects { Follow, Keep };

// Whether a request goes on a connection opened for it as it is sent, or on the one that warmUp()
// opened ahead to its server when there is one ready (else on one opened for it, as the other).
// Either way the connection carries that request alone.
enum class Connection { Own, Warmed };

// Whether the application ever fetches this address: http and https with a host, nothing else.
bool isFetchable(const QUrl &url);
// A request without `work` is never replaced.
void get(const QUrl &url, QObject *context, Completion<HttpResponse> done, qint64 maxBodyBytes = defaultMaxBodyBytes,
    Redirects redirects = Redirects::Follow, std::shared_ptr<const ReplaceableWork> work = nullptr,
    Connection connection = Connection::Own);
// Opens a connection to an https `url`'s server and sees its TLS handshake through, for a request
// with Connection::Warmed that is yet to be asked: so that its handshake overlaps whatever that
// request waits for. Nothing for any other address, nor while a warm-up to that server is on its
// way. It opens once the requests opening connections to that server have been sent. It reports
// nothing: when it fails, that request opens its own connection.
void warmUp(const QUrl &url);
} // namespace HttpClient
