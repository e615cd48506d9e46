#pragma once

#include "expected.h"
#include "lockedpost.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

// The outcome of work started before anyone needs it, offered once: it arrives in any thread, and
// the first take() in the thread that made the offer receives it, on a later turn of that thread's
// event loop when it has come, else when it comes. An outcome nobody took is dropped with the
// offer, and one that arrives after the offer has gone is dropped as it arrives.
// The lock of every offer: held to change one, or to post its outcome (postUnderLock).
QMutex &aheadOffers();

template <typename T> class AheadOffer {
public:
    AheadOffer()
        : m_state(std::make_shared<State>())
    {
        m_state->relay = &m_relay;
    }
    AheadOffer(const AheadOffer &) = delete;
    AheadOffer &operator=(const AheadOffer &) = delete;
    ~AheadOffer()
    {
        QMutexLocker locked(&aheadOffers());
        m_state->relay = nullptr;
    }

    // What the work calls, in any thread, once, with its outcome.
    Completion<T> arrival() const
    {
        return [state = m_state](Expected<T> outcome) { state->arrive(std::move(outcome)); };
    }

    // The first call takes the offer: `done` gets the outcome unless `context` is gone by then.
    // False, with `done` dropped, when the offer has been taken or ended already.
    bool take(QObject *context, Completion<T> done)
    {
        QMutexLocker locked(&aheadOffers());
        if (std::exchange(m_state->taken, true))
            return false;
        if (m_state->outcome) {
            QMetaObject::invokeMethod(
                context,
                [done = std::move(done), outcome = *std::exchange(m_state->outcome, std::nullopt)] { done(outcome); },
                Qt::QueuedConnection);
            return true;
        }
        m_state->context = context;
        m_state->done = std::move(done);
        return true;
    }

    // Whether the outcome has arrived and nobody has taken it yet.
    bool arrived() const
    {
        QMutexLocker locked(&aheadOffers());
        return !m_state->taken && m_state->outcome.has_value();
    }

    // Ends the offer untaken: its outcome is dropped. False when it had been taken or ended.
    bool end()
    {
        QMutexLocker locked(&aheadOffers());
        m_state->outcome.reset();
        return !std::exchange(m_state->taken, true);
    }

private:
    struct State : std::enable_shared_from_this<State> {
        // In the offer's thread: where an outcome that arrives after the take goes first.
        QObject *relay = nullptr;
        bool taken = false;
        // The outcome until it is taken, or who waits for it once it is.
        std::optional<Expected<T>> outcome;
        QPointer<QObject> context;
        Completion<T> done;

        void arrive(Expected<T> arrived)
        {
            QMutexLocker locked(&aheadOffers());
            if (!done) {
                if (!taken)
                    outcome = std::move(arrived);
                return;
            }
            // Posted under the lock that the offer's end takes: the relay is there until it arrives.
            if (relay) {
                postUnderLock<&aheadOffers>(
                    relay, [self = this->shared_from_this(), arrived = std::move(arrived)]() mutable {
                        self->handOver(std::move(arrived));
                    });
            }
        }

        // In the offer's thread.
        void handOver(Expected<T> arrived)
        {
            QMutexLocker locked(&aheadOffers());
            const Completion<T> waiting = std::exchange(done, {});
            const QPointer<QObject> waiter = context;
            locked.unlock();
            if (waiter && waiting)
                waiting(std::move(arrived));
        }
    };

    std::shared_ptr<State> m_state;
    QObject m_relay;
};
