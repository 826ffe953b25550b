#pragma once
// Waits that keep the user interface alive. They are deadline loops on a monotonic clock: each
// round yields to the event loop and then sleeps briefly, so sockets, timers and input are
// served during the wait without keeping a processor busy. A wait ends early when
// StopRequested is set, so that nothing hangs while the program shuts down or stops the server.

#include <QtGlobal>

#include <functional>

enum class WaitResult { Elapsed, Stopped };

// The time sources of the waits, replaceable in tests.
class WaitClock {
public:
    virtual ~WaitClock() = default;
    // Milliseconds on a clock that never jumps or wraps.
    virtual qint64 monotonicMs() = 0;
    // The wall clock's seconds since midnight, with fractions (only read at the start of a wait).
    virtual double secondsSinceMidnight() = 0;
    virtual void sleepMs(int ms) = 0;
};

WaitClock &waitClock();
// nullptr goes back to the system clock.
void setWaitClock(WaitClock *clock);

// Waits until more than ms milliseconds have passed.
WaitResult WaitMilliseconds(int ms);
// Waits until the seconds-since-midnight timer, counted from its start value rounded to a whole
// second, has moved on by seconds: between seconds - 0.5 and seconds + 0.5 seconds in all.
WaitResult WaitSeconds(int seconds);

// How long WaitSeconds waits when started at the given seconds-since-midnight value.
qint64 waitSecondsDurationMs(int seconds, double startSecondsSinceMidnight);

enum class WaitOutcome { Done, TimedOut, Stopped };

// Runs the event loop until `done` holds, `timeoutMs` has passed (a negative time-out never
// ends the wait), or StopRequested is set. The loop blocks in the event wait, woken at least
// every `pollMs`, so `done` may read state that changes without a signal.
WaitOutcome WaitUntil(const std::function<bool()> &done, int timeoutMs = -1, int pollMs = 20);

// Lets the pending events run once and returns.
void YieldOnce();
