#pragma once
// How the capture interval follows the viewers: a growing share of pictures that no viewer
// has taken yet, or more than 80 %, lengthens the interval by a tenth of the maximum; a
// shrinking share, or less than 20 %, shortens it by the same step. Pure, so that a sequence
// of ticks can be checked as a table.

#include <optional>

struct BufferStepInput {
    int freshSlots = 0;
    int slotCount = 0;
    long long intervalMs = 0;   // the capture timer's current interval
    int lastShare = 0;          // the share shown at the previous capture
    long long minIntervalMs = 0;
    long long maxIntervalMs = 0;
};

struct BufferStep {
    int intervalMs = 1;
    int share = 0;
    int speed = 0;
    bool shareShown = false;   // the share lies in 0..100 and goes to the buffer meter
    bool speedShown = false;   // the speed lies in 0..100 and goes to the speed meter
};

// nullopt when the step cannot be computed (no slots, a maximum of 0, or an interval beyond
// the 16-bit range the interval is kept in); the caller then keeps interval and meters.
std::optional<BufferStep> manageBufferStep(const BufferStepInput &in);
