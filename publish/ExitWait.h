#pragma once
// The program's end waits for what must still leave (the off-line page's upload, the listing's
// off-line notice) in one bounded wait. The usual waits end at once on StopRequested, which the
// end sets first, so this one runs its own event loop.

#include <functional>

namespace ExitWait {

// Runs the event loop until `done` holds or `boundMs` has passed; `progress` gets the whole
// seconds left at the start and whenever that number changes. True when `done` held in time.
bool until(const std::function<bool()> &done, int boundMs, const std::function<void(int secondsLeft)> &progress = {});

} // namespace ExitWait
