/*
 * Each setter and restore() go through one shared step, which drops a value that is already set,
 * so signals follow real changes alone.
 */
#include "desktopchoices.h"

DesktopChoices::DesktopChoices(QObject *parent)
    : QObject(parent)
{
}

// Stored before the signal goes out, so that a slot reading the choice back gets the new value.
bool DesktopChoices::set(bool Values::*choice, bool on, void (DesktopChoices::*changed)())
{
    if (m_values.*choice == on)
        return false;
    m_values.*choice = on;
    Q_EMIT(this->*changed)();
    return true;
}

void DesktopChoices::setCloseToTray(bool on)
{
    if (set(&Values::closeToTray, on, &DesktopChoices::closeToTrayChanged))
        Q_EMIT edited();
}

void DesktopChoices::setNewRunNotices(bool on)
{
    if (set(&Values::newRunNotices, on, &DesktopChoices::newRunNoticesChanged))
        Q_EMIT edited();
}

void DesktopChoices::setRainNotices(bool on)
{
    if (set(&Values::rainNotices, on, &DesktopChoices::rainNoticesChanged))
        Q_EMIT edited();
}

// A slot called directly for the first choice still sees the later two as they were.
void DesktopChoices::restore(const Values &values)
{
    set(&Values::closeToTray, values.closeToTray, &DesktopChoices::closeToTrayChanged);
    set(&Values::newRunNotices, values.newRunNotices, &DesktopChoices::newRunNoticesChanged);
    set(&Values::rainNotices, values.rainNotices, &DesktopChoices::rainNoticesChanged);
}
