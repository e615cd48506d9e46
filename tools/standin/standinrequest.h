#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <optional>

// One request as the stand-in server received it, before any interpretation.
struct StandInRequest {
    QByteArray method;
    QByteArray target; // path and query exactly as received
    QList<QPair<QByteArray, QByteArray>> headers; // as received
    // Which of the server's connections it came on, in the order they were accepted: 1 for the first.
    int connection = 0;

    // The target parsed as a relative URL (path and query, no scheme or host).
    QUrl url() const;
    // The first header of that name, compared without regard to case.
    std::optional<QByteArray> header(const QByteArray &name) const;
};
