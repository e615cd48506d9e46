#pragma once

#include "expected.h"

#include <QObject>
#include <QUrl>

// Hands an address to the platform, which opens it in its default way (a web address in the
// web browser). Tests put in a launcher of their own.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // True when the platform has accepted the address.
    virtual bool launch(const QUrl &url) = 0;
};

// Opens `uri` through `launcher` on a later turn of the event loop, so the caller has long
// returned; `done` gets the outcome, a failure reading "Could not launch <uri>".
void openUri(UrlLauncher &launcher, const QUrl &uri, QObject *context, Completion<Done> done);
