#pragma once

#include <QByteArray>
#include <QtGlobal>

// TZ as the test sets it, for as long as this lives; the value it had before (or none) comes back
// after. The C library reads TZ anew at each conversion, so a change shows at once.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray &tz)
        : m_wasSet(qEnvironmentVariableIsSet("TZ"))
        , m_before(qgetenv("TZ"))
    {
        set(tz);
    }
    ~ScopedTimeZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

    void set(const QByteArray &tz) { qputenv("TZ", tz); }

private:
    bool m_wasSet;
    QByteArray m_before;
};
