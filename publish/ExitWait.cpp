/*
 * Waits in a local event loop until a condition holds or a time bound passes, reporting the
 * seconds left as they change. A 50 ms timer re-checks the condition, and the loop ends on success
 * or timeout.
 */
#include "publish/ExitWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace ExitWait {

bool until(const std::function<bool()> &done, int boundMs, const std::function<void(int)> &progress)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Rounds up: with 5000 ms bound and 1200 ms gone, 3800 ms shows as 4 seconds.
    const auto secondsLeft = [&] { return int((std::max<qint64>(0, boundMs - elapsed.elapsed()) + 999) / 1000); };
    QEventLoop loop;
    QTimer tick;
    // Often enough that the end follows the last answer closely, rarely enough to stay idle.
    tick.setInterval(50);
    int shown = -1;
    const auto check = [&] {
        if (done() || elapsed.elapsed() >= boundMs) {
            loop.quit();
            return;
        }
        if (progress && secondsLeft() != shown)
            progress(shown = secondsLeft());
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, check);
    // The first check runs before the loop, so a condition already met never enters it.
    check();
    tick.start();
    if (!done() && elapsed.elapsed() < boundMs)
        loop.exec();
    // Re-read at the end: false means the bound ran out with work still open.
    return done();
}

} // namespace ExitWait
