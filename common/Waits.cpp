#include "common/Waits.h"

#include "common/AppState.h"
#include "common/Numbers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <QTimer>
#include <QEventLoop>
#include <QDeadlineTimer>

namespace {

// Long enough to leave the processor idle, short enough that a waiting caller and the event
// loop both stay responsive.
constexpr int kMaxSleepMs = 10;

class SystemClock final : public WaitClock {
public:
    SystemClock() { m_timer.start(); }
    qint64 monotonicMs() override { return m_timer.elapsed(); }
    double secondsSinceMidnight() override { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }
    void sleepMs(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }

private:
    QElapsedTimer m_timer;
};

SystemClock &systemClock()
{
    static SystemClock clock;
    return clock;
}

WaitClock *g_clock = nullptr;  // nullptr: the system clock

void yieldToEventLoop()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Yields and sleeps until more than durationMs have passed on the monotonic clock.
WaitResult waitFor(qint64 durationMs)
{
    WaitClock &clock = waitClock();
    const qint64 start = clock.monotonicMs();
    for (;;) {
        yieldToEventLoop();
        if (app().flags.StopRequested)
            return WaitResult::Stopped;
        const qint64 left = durationMs - (clock.monotonicMs() - start);
        if (left < 0)
            return WaitResult::Elapsed;
        clock.sleepMs(int(std::clamp<qint64>(left, 1, kMaxSleepMs)));
    }
}

} // namespace

WaitClock &waitClock() { return g_clock ? *g_clock : systemClock(); }

void setWaitClock(WaitClock *clock) { g_clock = clock; }

WaitResult WaitMilliseconds(int ms) { return waitFor(ms); }

qint64 waitSecondsDurationMs(int seconds, double startSecondsSinceMidnight)
{
    // The end is measured from the rounded start, as the timer-based wait always did; only the
    // length is taken from the wall clock, so crossing midnight cannot stretch the wait.
    const double roundedStart = j9::roundHalfEven(startSecondsSinceMidnight);
    const double ms = (double(seconds) + roundedStart - startSecondsSinceMidnight) * 1000.0;
    return std::max<qint64>(0, j9::roundToInt(ms));
}

WaitResult WaitSeconds(int seconds)
{
    // "timer - start < n" ends once the difference reaches n, so the wait lasts exactly the
    // computed length; waitFor ends after more than its argument, hence the one less.
    const qint64 ms = waitSecondsDurationMs(seconds, waitClock().secondsSinceMidnight());
    return waitFor(ms - 1);
}

WaitOutcome WaitUntil(const std::function<bool()> &done, int timeoutMs, int pollMs)
{
    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                  : QDeadlineTimer(timeoutMs);
    // The poll timer keeps the blocking event wait below from sleeping past the deadline
    // or past a change of state that comes without an event.
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.start(qMax(1, pollMs));
    for (;;) {
        if (done())
            return WaitOutcome::Done;
        if (app().flags.StopRequested)
            return WaitOutcome::Stopped;
        if (deadline.hasExpired())
            return WaitOutcome::TimedOut;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void YieldOnce()
{
    QCoreApplication::processEvents();
}
