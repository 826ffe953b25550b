#pragma once
// The one way the capture code waits: it yields to the event loop (so sockets, timers and
// frame events keep running on the one thread), wakes at least every few milliseconds to
// look at its condition, ends at a deadline on a monotonic clock or when StopRequested is
// set, and never spins the processor.

#include <functional>

namespace j9cap {

enum class WaitEnd { Done, TimedOut, Stopped };

WaitEnd waitYielding(const std::function<bool()> &done, int timeoutMs, int wakeMs = 10);

} // namespace j9cap
