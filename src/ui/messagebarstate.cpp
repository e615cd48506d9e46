#include "messagebarstate.h"

namespace {
// As long as a toolkit's message bar stays by default: long enough to read one sentence.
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
