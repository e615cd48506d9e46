#pragma once

#include "aheadoffer.h"
#include "picturedownload.h"
#include "requestahead.h"

#include <QMutex>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The first load's page and picture, asked for before the load starts: the page at once, and the
// picture as soon as the page's answer is in, in the network thread, which is free while the GUI
// thread builds the window, decoded on a worker thread. The picture is asked for as a load would
// ask for it after that answer (PictureDownload), at the address that the load would make of it;
// the load of the page's address takes both, each once, and makes no address of its own when the
// picture's is the one it would make. Made and taken in one thread; what is still on its way when
// this goes ends with it.
class ForecastAhead {
public:
    // A picture's address, and the run and the cache buster that went into it.
    struct PictureAddress {
        QString url;
        QString runStamp;
        QString cacheBuster;
    };
    // The picture's address for the run that a page names, made in the network thread; nothing
    // when the picture is not to be fetched from there.
    using AddressFor = std::function<std::optional<PictureAddress>(const QString &runStamp)>;

    ForecastAhead(const QUrl &pageUrl, qint64 maxPageBytes, AddressFor addressFor);

    // The page's answer (RequestAhead::take).
    std::shared_ptr<ReplaceableWork> takePage(const QUrl &url, QObject *context, Completion<HttpResponse> done);
    // The address of the picture asked ahead: there from the moment the page's answer is handed
    // over, when the picture was asked for, and until the picture is taken.
    std::optional<PictureAddress> pictureAddress() const;
    // Whether the page of `pageUrl` and the picture that it names have both come, and neither
    // has been taken yet.
    bool answered(const QUrl &pageUrl) const;
    // When `url` is the picture's address and it has not been taken yet, `done` gets its answer,
    // unless `context` is gone by then; false otherwise, and the offer ends.
    bool takePicture(const QString &url, QObject *context, Completion<PictureDownload::Answer> done);

private:
    struct Address {
        mutable QMutex lock;
        std::optional<PictureAddress> made;
    };

    const std::shared_ptr<Address> m_address;
    AheadOffer<PictureDownload::Answer> m_picture;
    // Last: its requests end first.
    RequestAhead m_page;
};
