/*
 * Hands the address to QDesktopServices and returns its answer unchanged.
 */
#include "desktopurllauncher.h"

#include <QDesktopServices>

bool DesktopUrlLauncher::launch(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
