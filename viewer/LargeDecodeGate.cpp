#include "viewer/LargeDecodeGate.h"

#include <algorithm>
#include <chrono>

bool LargeDecodeGate::nextInLine(const Ticket *ticket) const
{
    const auto before = [ticket](const Ticket *other) {
        return other != ticket && !other->stop
            && (other->urgent > ticket->urgent
                || (other->urgent == ticket->urgent && other->rank < ticket->rank));
    };
    return std::none_of(m_waiting.begin(), m_waiting.end(), before);
}

bool LargeDecodeGate::enter(const std::shared_ptr<Ticket> &ticket)
{
    std::unique_lock lock(m_mutex);
    m_waiting.push_back(ticket.get());
    // Urgency, rank and the stop request change without the lock; a short wait sees them.
    while (!ticket->stop && (m_holder || !nextInLine(ticket.get()))) {
        if (m_holder && ticket->urgent && !m_holder->urgent)
            m_holder->stop = true;
        m_left.wait_for(lock, std::chrono::milliseconds(5));
    }
    std::erase(m_waiting, ticket.get());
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
