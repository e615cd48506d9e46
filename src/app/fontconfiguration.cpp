/*
 * Runs fontconfig's own initialisation, which leaves the configuration current for the whole
 * process.
 */
#include "fontconfiguration.h"

#include <fontconfig/fontconfig.h>

void FontConfiguration::load()
{
    FcInit();
}
