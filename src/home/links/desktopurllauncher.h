#pragma once

#include "urllauncher.h"

// The desktop's default handler for each address, through QDesktopServices.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool launch(const QUrl &url) override;
};
