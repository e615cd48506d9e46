#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>

#include <functional>

class StandInGate;

// One answer of the stand-in server, including the ways it can misbehave on purpose.
struct StandInResponse {
    // The misbehaviours a whole service can be asked for (see MeteogramStandIn::Options).
    enum class Misbehaviour {
        Silent, // silent()
        EndlessBody, // endless()
        HugeBody, // streamed() of 300 MB
        GzipBomb, // gzipBomb()
        HugePicture, // hugePicture()
        SlowDrip, // drip() of 1 KB, a byte a second
        RedirectToFile, // to file:///etc/passwd
        RedirectToData, // to a data: address
        NotFound, // status(404)
        OkInsteadOfRedirect, // 200 with a short page where a redirect belongs
    };

    // Named statusCode rather than status: C++ forbids a data member and the status()
    // factory below sharing one name.
    int statusCode = 200;
    // Sent as given: no Content-Type is added. Content-Length (the full body size) and
    // "Connection: close" are added unless given here, so a test can also send wrong ones.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0; // answer after this many ms
    QPointer<StandInGate> heldBy; // answer once this gate is open (and after delayMs)
    bool hang = false; // accept the request and never answer; the connection stays open
    qsizetype cutAfter = -1; // >= 0: send the head, then only this many body bytes, then close
    // A body made while it is sent, for answers too large or too slow to hold whole; it takes
    // the place of `body`. Each call gives the next piece, an empty piece ends the answer. A
    // piece goes out once the peer has taken the ones before, or one every pieceIntervalMs when
    // that is set. Without a Content-Length among `headers` the body is sent chunked.
    std::function<QByteArray()> pieces;
    int pieceIntervalMs = 0;

    static StandInResponse ok(const QByteArray &contentType, const QByteArray &body);
    static StandInResponse status(int code); // empty body, text/plain
    static StandInResponse redirect(const QByteArray &location, int code = 302);

    // Takes the request and never answers (hang).
    static StandInResponse silent();
    // `size` bytes of filler made a piece at a time, with their Content-Length or chunked.
    static StandInResponse streamed(const QByteArray &contentType, qint64 size, bool chunked = false);
    // A chunked body that never ends.
    static StandInResponse endless(const QByteArray &contentType);
    // `body` with its Content-Length, one byte every intervalMs.
    static StandInResponse drip(const QByteArray &contentType, const QByteArray &body, int intervalMs = 1000);
    // "Content-Encoding: gzip" over zeros that inflate to inflatedSize bytes (rounded up to
    // whole MiB): about 1 KB on the wire per MiB, the most deflate can squeeze, made a piece at
    // a time.
    static StandInResponse gzipBomb(const QByteArray &contentType, qint64 inflatedSize = qint64(4) << 30);
    // A PNG of a few KB that declares side x side pixels of one colour.
    static StandInResponse hugePicture(int side = 5700);

    // The misbehaviour with the sizes and pace its comment above names; contentType labels
    // the bodies that have none of their own.
    static StandInResponse misbehaving(Misbehaviour kind, const QByteArray &contentType);
};
