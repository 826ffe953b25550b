/*
 * Ring-buffer bookkeeping: allocation renews the slots and bumps the generation, and the scans
 * pick the oldest slot, count fresh ones and move a viewer on to a newer picture.
 */
#include "server/PicBuffer.h"

void PicBuffer::allocate(int highestIndex, bool sent)
{
    ++m_generation;
    // A negative highestIndex gives no slots: -1 becomes qMax(0, 0), an empty buffer.
    m_slots = QVector<PictureSlot>(qMax(0, highestIndex + 1));
    for (PictureSlot &slot : m_slots)
        slot.Sent = sent;
}

int PicBuffer::OldestBufferSlot(qint64 nowMs) const
{
    // Starting from nowMs means a slot stamped at or after now is never chosen; an empty buffer
    // gives -1.
    qint64 best = nowMs;
    int result = -1;
    for (int i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].Stamp < best) {
            best = m_slots[i].Stamp;
            result = i;
        }
    }
    return result;
}

int PicBuffer::freshCount() const
{
    int fresh = 0;
    for (const PictureSlot &slot : m_slots)
        fresh += slot.Sent ? 0 : 1;
    return fresh;
}

int PicBuffer::walkToNewer(int slot, qint64 lastStamp)
{
    if (!contains(slot) || m_slots[slot].Stamp > lastStamp)
        return slot;
    for (int d = slot; d <= top(); ++d) {
        if (m_slots[d].Stamp > lastStamp)
            return d;
        m_slots[d].Sent = true;
    }
    // Wraps round from slot 0 up to and including `slot`.
    for (int d = 0; d <= slot; ++d) {
        if (m_slots[d].Stamp > lastStamp)
            return d;
        m_slots[d].Sent = true;
    }
    return slot;
}
