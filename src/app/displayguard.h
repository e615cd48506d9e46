#pragma once

#include <QtGlobal>

// Around the making of the QGuiApplication. Where Qt finds no display (no X server or Wayland
// compositor to reach, a platform plugin that cannot start) it writes several lines and aborts,
// which leaves a crash report behind. While a DisplayGuard lives, that end is one line of the
// diagnostic log instead, and the process ends at once with exitStatus. Qt's other messages of
// that time are held back, and passed on when the guard goes.
class DisplayGuard {
public:
    static constexpr int exitStatus = 1;

    DisplayGuard();
    ~DisplayGuard();
    Q_DISABLE_COPY_MOVE(DisplayGuard)
};
