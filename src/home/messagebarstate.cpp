/*
 * Shows one message at a time and queues the others, with a single-shot timer whose activity is
 * itself the shown state. Each timeout brings up the next waiting text or reports the bar hidden.
 */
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
    connect(&m_timer, &QTimer::timeout, this, &MessageBarState::showNext);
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
    if (wasShown && text != m_text) {
        // With A showing, asking for B, C, B queues only B, C.
        if (!m_waiting.contains(text))
            m_waiting.append(text);
        return true;
    }
    setText(text);
    m_timer.start(displayMs);
    if (!wasShown)
        Q_EMIT shownChanged();
    return true;
}

void MessageBarState::showNext()
{
    if (m_waiting.isEmpty()) {
        // The single-shot timer has already stopped here, so isShown() reads false when listeners
        // ask.
        Q_EMIT shownChanged();
        return;
    }
    setText(m_waiting.takeFirst());
    m_timer.start(displayMs);
}

void MessageBarState::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}
