#include "server/NetworkWait.h"

#include "common/AppState.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace NetworkWait {

Outcome waitUntil(const std::function<bool()> &done, int timeoutMs, int pollMs)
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
            return Outcome::Done;
        if (app().flags.StopRequested)
            return Outcome::Stopped;
        if (deadline.hasExpired())
            return Outcome::TimedOut;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void waitMilliseconds(int ms)
{
    waitUntil([] { return false; }, qMax(0, ms), qMax(1, qMin(ms, 20)));
}

void yieldOnce()
{
    QCoreApplication::processEvents();
}

} // namespace NetworkWait
