#pragma once
// The two clocks of the server. Stamps and idle tests use a 64-bit monotonic millisecond count
// (it never wraps and never jumps with the wall clock); names, headers and "first seen" use
// the wall clock. Tests inject a fake.

#include <QDateTime>
#include <chrono>
#include <ctime>

// Milliseconds of the steady clock: 64-bit, never wraps, never goes back.
inline qint64 monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class ServerClock {
public:
    virtual ~ServerClock() = default;
    virtual qint64 tickMs() const = 0;
    virtual QDateTime now() const = 0;
    // Whole seconds of the wall clock since 1970 (UTC), as the Date of an answer needs them.
    virtual qint64 epochSeconds() const { return now().toSecsSinceEpoch(); }
};

class SystemClock : public ServerClock {
public:
    qint64 tickMs() const override { return monotonicMs(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    // Asked for every answer: the system's cheapest clock read, no time zone involved.
    qint64 epochSeconds() const override { return qint64(std::time(nullptr)); }
    static SystemClock &shared()
    {
        static SystemClock clock;
        return clock;
    }
};
