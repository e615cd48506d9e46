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

bool MessageBarState::hold(const QString &text)
{
    if (!m_held.isEmpty() && m_held != text)
        withdraw(m_held);
    if (!show(text))
        return false;
    m_held = text;
    return true;
}

void MessageBarState::withdraw(const QString &text)
{
    if (text.isEmpty() || text != m_held)
        return;
    // `text` may be m_held itself.
    const QString withdrawn = std::exchange(m_held, {});
    m_waiting.removeAll(withdrawn);
    if (!isShown() || m_text != withdrawn)
        return;
    m_timer.stop();
    if (m_waiting.isEmpty())
        setText(QString());
    showNext();
}

void MessageBarState::showNext()
{
    // A held text that has had its turn waits for the next one behind the others, or stays.
    if (!m_held.isEmpty() && m_text == m_held && !m_waiting.contains(m_held))
        m_waiting.append(m_held);
    if (m_waiting.isEmpty()) {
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
