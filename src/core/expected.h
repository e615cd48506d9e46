#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The outcome of an operation that can fail: a value, or the text of the error.
template <typename T> class Expected {
public:
    static Expected ok(T value) { return Expected(std::move(value), {}); }
    static Expected fail(QString error) { return Expected(std::nullopt, std::move(error)); }

    bool isOk() const { return m_value.has_value(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const QString &error() const { return m_error; }

private:
    Expected(std::optional<T> value, QString error)
        : m_value(std::move(value))
        , m_error(std::move(error))
    {
    }

    std::optional<T> m_value;
    QString m_error;
};

// Completion of an asynchronous operation: called once, later, on the event loop.
template <typename T> using Completion = std::function<void(Expected<T>)>;

// The value of an operation that succeeds with nothing to give.
struct Done { };
using Outcome = Expected<Done>;
