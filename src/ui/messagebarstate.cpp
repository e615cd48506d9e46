#include "messagebarstate.h"

namespace {
// Four seconds: long enough to read one sentence, short enough not to stand in the way.
constexpr int displayMs = 4000;
} // namespace

MessageBarState::MessageBarState(QObject *parent)
    : QObject(parent)
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(displayMs);
    connect(&m_timer, &QTimer::timeout, this, &MessageBarState::shownChanged);
}

void MessageBarState::attach(QQuickItem *bar)
{
    m_bar = bar;
}

bool MessageBarState::show(const QString &text)
{
    if (!m_bar)
        return false;
    const bool wasShown = isShown();
    if (text != m_text) {
        m_text = text;
        Q_EMIT textChanged();
    }
    m_timer.start();
    if (!wasShown)
        Q_EMIT shownChanged();
    return true;
}
