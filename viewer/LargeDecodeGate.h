#pragma once
// Lets one large picture decode at a time: a phone's progressive photo keeps hundreds of
// megabytes of coefficients while it decodes, and two at once would double that. A small
// picture passes beside it. When the gate comes free, the waiting decode of the nearest slide
// goes first. The decode of the slide the user waits for is urgent: a decode that holds the
// gate for a slide only decoded ahead is asked to stop, so the slide waited for follows within
// a few milliseconds, and the one stopped is decoded again later. A decode announces itself
// when it is started, before its picture's size is known: a farther decode waits until the
// nearer ones have read their sizes, so the nearest large picture enters first however soon
// each worker reaches its file's header, and no decode ahead has to be stopped for it.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class LargeDecodeGate {
public:
    // One decode's flags, shared between the window's thread, which sets them, and the
    // worker, which reads them.
    struct Ticket {
        std::atomic<bool> stop{false};    // the decode is no longer wanted
        std::atomic<bool> urgent{false};  // the show waits for its slide now
        std::atomic<int> rank{0};         // how far its slide is from the one to show
    };

    // Waits until no other large decode holds the gate and no nearer one waits for it, then
    // holds it for the ticket. False when the ticket was asked to stop while it waited (the
    // gate is then not held).
    bool enter(const std::shared_ptr<Ticket> &ticket);
    void leave();
    // A decode started: until it enters or passes, farther decodes do not enter before it.
    void announce(const std::shared_ptr<Ticket> &ticket);
    // The announced decode will not enter: its picture is small, or its decode has ended.
    void pass(const Ticket *ticket);

    // The gate of the slide show's decodes.
    static LargeDecodeGate &slides();

private:
    // Among the waiting and the announced tickets that were not asked to stop, the nearest
    // comes first.
    bool nextInLine(const Ticket *ticket) const;
    // Drops the ticket from the announced ones, and those whose decoder is gone. Under the lock.
    void forgetAnnounced(const Ticket *ticket);

    std::mutex m_mutex;
    std::condition_variable m_left;
    std::shared_ptr<Ticket> m_holder;
    std::vector<const Ticket *> m_waiting;
    // A ticket whose decode never ran is gone with its decoder, and then forgotten.
    std::vector<std::weak_ptr<const Ticket>> m_announced;
};
