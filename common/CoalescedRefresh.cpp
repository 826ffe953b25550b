#include "common/CoalescedRefresh.h"

#include <algorithm>

CoalescedRefresh::CoalescedRefresh(std::function<void()> refresh, int intervalMs, QObject *parent)
    : QObject(parent), m_refresh(std::move(refresh)), m_intervalMs(std::max(0, intervalMs))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire a little early
    connect(&m_timer, &QTimer::timeout, this, &CoalescedRefresh::run);
}

void CoalescedRefresh::request()
{
    if (m_timer.isActive())
        return;
    // After a quiet spell the refresh comes on the next turn of the event loop; right after a
    // refresh it waits for the rest of the interval, which bounds the rate.
    const qint64 elapsedMs = m_sinceLastRun.isValid() ? m_sinceLastRun.elapsed() : m_intervalMs;
    m_timer.start(int(std::clamp<qint64>(m_intervalMs - elapsedMs, 0, m_intervalMs)));
}

void CoalescedRefresh::flush()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    run();
}

void CoalescedRefresh::run()
{
    m_sinceLastRun.start();
    if (m_refresh)
        m_refresh();
}
