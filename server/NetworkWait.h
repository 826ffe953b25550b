#pragma once
// Waits of the network code. Each one runs the one event loop (so sockets, timers and the
// windows keep working while it waits), sleeps between events instead of spinning, and ends
// early when the program is asked to stop (`StopRequested`).

#include <functional>

namespace NetworkWait {

enum class Outcome { Done, TimedOut, Stopped };

// Runs the event loop until `done` holds, `timeoutMs` has passed (a negative time-out never
// ends the wait), or `StopRequested` is set. `done` is checked after every event and at least
// every `pollMs`, so it may read state that changes without a signal.
Outcome waitUntil(const std::function<bool()> &done, int timeoutMs = -1, int pollMs = 20);

// Runs the event loop for the given time, or until `StopRequested` is set.
void waitMilliseconds(int ms);

// Lets the pending events run once and returns.
void yieldOnce();

} // namespace NetworkWait
