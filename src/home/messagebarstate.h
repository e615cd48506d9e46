#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The home screen's message bar: which text it shows, and for how long. The bar registers itself
// here when the home screen is made; without it there is nowhere to show a message.
class MessageBarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home screen's state owns its message bar")

    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(int durationMs READ durationMs CONSTANT)

public:
    explicit MessageBarState(QObject *parent = nullptr);

    QString text() const { return m_text; }
    bool isShown() const { return m_timer.isActive(); }
    int durationMs() const { return m_timer.interval(); }

    Q_INVOKABLE void attach(QQuickItem *bar);
    // Shows the text for durationMs; false when no bar is attached. While another text shows,
    // the new one waits for its turn (once, however often it is asked for); the text that
    // shows now is shown for durationMs again.
    bool show(const QString &text);
    // Shows the text, taking its turn as show() does, for as long as what it tells of runs: until
    // withdraw() with the same text. Texts asked for meanwhile each have their turn and it comes
    // back after them. One text is held at a time: holding another withdraws the one before.
    bool hold(const QString &text);
    // The held text no longer holds: it leaves the bar at once (for the next text, or the bar
    // hides and keeps no text) or the waiting line. Nothing for a text that is not held.
    void withdraw(const QString &text);

Q_SIGNALS:
    void textChanged();
    void shownChanged();

private:
    void showNext();
    void setText(const QString &text);

    QPointer<QQuickItem> m_bar;
    QString m_text;
    QStringList m_waiting;
    QString m_held;
    QTimer m_timer;
};
