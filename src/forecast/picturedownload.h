#pragma once

#include "expected.h"
#include "imageex.h"

#include <QString>

#include <memory>

class QObject;
class ReplaceableWork;

// The download of a meteogram picture: one GET of at most 4 MiB, and the body of a 200 answer
// decoded on a worker thread, so that no picture ever holds up a frame.
class PictureDownload {
public:
    // The service's charts are PNGs of some tens of kilobytes.
    static constexpr qint64 maxPictureBytes = 4 << 20;

    struct Answer {
        int status = 0;
        // For a 200 answer, what its body holds (ImageEx::decoded): no picture when it is of no
        // known picture format. Nothing for any other status.
        ImageEx picture;
    };

    // Fetches url; `done` gets the answer's status and, for 200, its picture. Fails on a network
    // error, on a 200 answer without a Content-Type header, and when the body does not decode
    // (ImageEx::decoded). `done` is not called once `context` has gone. The request is part of
    // `work`, when given (see HttpClient::get); it goes on the connection warmed up to the
    // picture's server, when there is one ready (HttpClient::warmUp).
    static void loadNetworkImage(const QString &url, QObject *context, Completion<Answer> done,
        std::shared_ptr<const ReplaceableWork> work = nullptr);
};
