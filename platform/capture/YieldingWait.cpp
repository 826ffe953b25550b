/*
 * Waits for done() to turn true while running the event loop, or sleeping when there is none, and
 * gives up on a stop request or at timeoutMs.
 */
#include "platform/capture/YieldingWait.h"

#include "common/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace j9cap {

WaitEnd waitYielding(const std::function<bool()> &done, int timeoutMs, int wakeMs)
{
    // Checked before the clock and timer start, so a condition that already holds returns without
    // touching the event loop.
    if (done())
        return WaitEnd::Done;
    QElapsedTimer clock;
    clock.start();
    // The wake-up timer makes WaitForMoreEvents return regularly even when nothing happens.
    const bool haveLoop = QCoreApplication::instance() != nullptr;
    QTimer wake;
    if (haveLoop) {
        wake.setInterval(wakeMs);
        wake.start();
    }
    for (;;) {
        if (done())
            return WaitEnd::Done;
        if (app().flags.StopRequested)
            return WaitEnd::Stopped;
        // Checked after done and stop, so a condition that is met exactly at the deadline still
        // counts as Done.
        if (clock.elapsed() >= timeoutMs)
            return WaitEnd::TimedOut;
        if (haveLoop)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        else
            QThread::msleep(unsigned(wakeMs));
    }
}

} // namespace j9cap
