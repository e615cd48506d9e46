/*
 * Hands out one mutex, made on the first call, whose initialization C++ guards against concurrent
 * callers.
 */
#include "aheadoffer.h"

QMutex &aheadOffers()
{
    static QMutex lock;
    return lock;
}
