/*
 * Lets one large decode hold the gate at a time, guarded by m_mutex. A decode announces itself,
 * then either passes or enters. enter polls every 5 ms until the gate is free and no live waiting
 * or announced ticket comes first, and leave frees the gate and wakes the waiters.
 */
#include "viewer/LargeDecodeGate.h"

#include <algorithm>
#include <chrono>

bool LargeDecodeGate::nextInLine(const Ticket *ticket) const
{
    // A ticket goes first when it was not asked to stop and is more urgent, or equally urgent with
    // a lower rank.
    const auto before = [ticket](const Ticket *other) {
        return other != ticket && !other->stop
            && (other->urgent > ticket->urgent
                || (other->urgent == ticket->urgent && other->rank < ticket->rank));
    };
    return std::none_of(m_waiting.begin(), m_waiting.end(), before)
        && std::none_of(m_announced.begin(), m_announced.end(),
                        [&](const std::weak_ptr<const Ticket> &t) {
                            const auto other = t.lock();
                            return other && before(other.get());
                        });
}

void LargeDecodeGate::forgetAnnounced(const Ticket *ticket)
{
    std::erase_if(m_announced, [ticket](const std::weak_ptr<const Ticket> &t) {
        const auto other = t.lock();
        // Expired tickets are dropped too, so a decoder destroyed without calling pass holds no
        // one back.
        return !other || other.get() == ticket;
    });
}

void LargeDecodeGate::announce(const std::shared_ptr<Ticket> &ticket)
{
    const std::lock_guard lock(m_mutex);
    m_announced.push_back(ticket);
}

void LargeDecodeGate::pass(const Ticket *ticket)
{
    {
        const std::lock_guard lock(m_mutex);
        forgetAnnounced(ticket);
    }
    m_left.notify_all();
}

bool LargeDecodeGate::enter(const std::shared_ptr<Ticket> &ticket)
{
    std::unique_lock lock(m_mutex);
    // From announced to waiting at once, so no farther decode slips in between.
    forgetAnnounced(ticket.get());
    m_waiting.push_back(ticket.get());
    // Urgency, rank and the stop request change without the lock; a short wait sees them.
    while (!ticket->stop && (m_holder || !nextInLine(ticket.get()))) {
        // An urgent waiter only asks a non-urgent holder to stop; the gate frees when that holder
        // calls leave.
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
