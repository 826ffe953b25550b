/*
 * Computes one step of the capture-interval control from the share of fresh slots, then clamps the
 * interval and derives the two meter values. Invalid input, or an interval outside the 16-bit
 * range before or after clamping, gives no step at all.
 */
#include "server/BufferManagement.h"

#include "common/Numbers.h"

namespace {
constexpr long long kMin16 = -32768;
constexpr long long kMax16 = 32767;

bool fits16(long long v) { return v >= kMin16 && v <= kMax16; }
} // namespace

std::optional<BufferStep> manageBufferStep(const BufferStepInput &in)
{
    if (in.slotCount <= 0 || in.maxIntervalMs == 0 || !fits16(in.intervalMs))
        return std::nullopt;
    BufferStep out;
    // The share is the percentage of fresh slots: 2 fresh of 8 slots gives 100 / 8 * 2 = 25.
    out.share = int(j9::roundToInt(100.0 / in.slotCount * in.freshSlots));
    long long interval = in.intervalMs;
    const double step = double(in.maxIntervalMs) / 10.0;
    if (in.lastShare < out.share || out.share > 80)
        interval = j9::roundToInt(double(interval) + step);
    else if (out.share < in.lastShare || out.share < 20)
        interval = j9::roundToInt(double(interval) - step);
    if (!fits16(interval))
        return std::nullopt;
    if (interval < in.minIntervalMs)
        interval = in.minIntervalMs;
    else if (interval > in.maxIntervalMs)
        interval = in.maxIntervalMs;
    if (!fits16(interval))
        return std::nullopt;
    // A timer interval of 0 or less would fire on every pass of the event loop.
    interval = qMax(1LL, interval);
    out.intervalMs = int(interval);
    // Speed falls as the interval grows: a maximum of 1000 and an interval of 250 give 100 - 25 =
    // 75. An interval at the maximum gives 0, which is then shown as 1.
    out.speed = int(j9::roundToInt(100.0 - 100.0 / double(in.maxIntervalMs) * double(interval)));
    if (out.speed == 0)
        out.speed = 1;
    out.shareShown = out.share >= 0 && out.share <= 100;
    out.speedShown = out.speed >= 0 && out.speed <= 100;
    return out;
}
