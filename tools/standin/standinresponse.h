#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One answer of the stand-in server, including the ways it can misbehave on purpose.
struct StandInResponse {
    // Named statusCode rather than status: C++ forbids a data member and the status()
    // factory below sharing one name.
    int statusCode = 200;
    // Sent as given: no Content-Type is added. Content-Length (the full body size) and
    // "Connection: close" are added unless given here, so a test can also send wrong ones.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0; // answer after this many ms
    bool hang = false; // accept the request and never answer; the connection stays open
    qsizetype cutAfter = -1; // >= 0: send the head, then only this many body bytes, then close

    static StandInResponse ok(const QByteArray &contentType, const QByteArray &body);
    static StandInResponse status(int code); // empty body, text/plain
    static StandInResponse redirect(const QByteArray &location, int code = 302);
};
