#include "viewer/LargeDecodeGate.h"

#include <chrono>

bool LargeDecodeGate::enter(const std::shared_ptr<Ticket> &ticket)
{
    std::unique_lock lock(m_mutex);
    // Urgency and the stop request change without the lock; a short wait sees them.
    while (m_holder) {
        if (ticket->stop)
            return false;
        if (ticket->urgent && !m_holder->urgent)
            m_holder->stop = true;
        m_left.wait_for(lock, std::chrono::milliseconds(5));
    }
    if (ticket->stop)
        return false;
    m_holder = ticket;
    return true;
}

void LargeDecodeGate::leave()
{
    {
        const std::lock_guard lock(m_mutex);
        m_holder.reset();
    }
    m_left.notify_all();
}

LargeDecodeGate &LargeDecodeGate::slides()
{
    static LargeDecodeGate gate;
    return gate;
}
