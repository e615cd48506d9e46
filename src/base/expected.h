#pragma once

#include "fault.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The outcome of an operation that can fail: a value, or the text of the error and its kind.
template <typename T> class Expected {
public:
    static Expected ok(T value) { return Expected(std::move(value), {}, {}); }
    static Expected fail(QString error, Fault fault = {}) { return Expected(std::nullopt, std::move(error), fault); }
    // The failure of another operation, passed on as it is.
    template <typename U> static Expected failWith(const Expected<U> &failed)
    {
        return fail(failed.error(), failed.fault());
    }

    bool isOk() const { return m_value.has_value(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const QString &error() const { return m_error; }
    const Fault &fault() const { return m_fault; }

private:
    Expected(std::optional<T> value, QString error, Fault fault)
        : m_value(std::move(value))
        , m_error(std::move(error))
        , m_fault(fault)
    {
    }

    std::optional<T> m_value;
    QString m_error;
    Fault m_fault;
};

// Completion of an asynchronous operation: called once, later, on the event loop.
template <typename T> using Completion = std::function<void(Expected<T>)>;

// The value of an operation that succeeds with nothing to give.
struct Done { };
using Outcome = Expected<Done>;
