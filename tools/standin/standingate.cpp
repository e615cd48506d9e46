/*
 * Opens once; m_open is set before opened() goes out, so its receivers already see isOpen() true.
 */
#include "standingate.h"

void StandInGate::open()
{
    if (m_open)
        return;
    m_open = true;
    Q_EMIT opened();
}
