#pragma once
// The picture ring buffer. Every slot holds a complete HTTP picture answer, ready to send
// unchanged, with the tick at which it was stored and whether a viewer has taken it. Readers
// iterate 0 to top(); an index kept across a yield must be checked with contains() again,
// because a server start may allocate the buffer anew meanwhile.

#include <QByteArray>
#include <QVector>

struct PictureSlot {
    QByteArray Bytes;     // header and JPEG bytes; empty until first filled
    qint64 Stamp = 0;     // monotonic ms at which Bytes were stored
    bool Sent = true;     // false: fresh, no viewer has been sent this picture yet
};

class PicBuffer {
public:
    // Slots 0 to highestIndex, all empty, stamp 0, with the given sent mark.
    void allocate(int highestIndex, bool sent);

    // Changes at every allocation, so that a caller can tell its indexes went stale.
    int generation() const { return m_generation; }
    int top() const { return int(m_slots.size()) - 1; }
    int size() const { return int(m_slots.size()); }
    bool contains(int index) const { return index >= 0 && index < m_slots.size(); }
    PictureSlot &operator[](int index) { return m_slots[index]; }
    const PictureSlot &operator[](int index) const { return m_slots[index]; }

    // The slot with the smallest stamp older than nowMs (lowest index among equals), or -1.
    int OldestBufferSlot(qint64 nowMs) const;
    int freshCount() const;

    // From `slot`, the next slot in ring order holding a picture newer than `lastStamp`;
    // slots passed over are marked sent. Returns `slot` itself when it is already newer or
    // when nothing newer exists anywhere.
    int walkToNewer(int slot, qint64 lastStamp);

    QByteArray NotModifiedAnswer;

private:
    QVector<PictureSlot> m_slots;
    int m_generation = 0;
};
