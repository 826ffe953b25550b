/*
 * Builds the integer YUV tables once, keeps them for the program's life, and converts single RGB
 * pixels to YUV.
 */
#include "platform/capture/YuvTables.h"

#include <algorithm>
#include <cmath>

namespace j9cap::yuv {

namespace {
Tables *build()
{
    auto *tp = new Tables{};
    Tables &t = *tp;
    const double scale = double(1 << kGreenShift);
    for (int i = 0; i < 256; ++i) {
        const int c = i - 128;
        t.blueOffset[i] = int16_t(std::nearbyint(1.732446 * c));
        t.redOffset[i] = int16_t(std::nearbyint(1.370705 * c));
        // The rounding half is added here, so the later right shift of the green sum rounds
        // instead of rounding down.
        t.greenU[i] = int32_t(std::llround(-0.337633 * c * scale)) + (1 << (kGreenShift - 1));
        t.greenV[i] = int32_t(std::llround(-0.698001 * c * scale));
    }
    for (int i = 0; i < 1024; ++i) {
        // Entry i stands for the value i - kClampBias clamped to 0..255: i = 812 gives 255, and i
        // = 400 gives 0.
        const uint32_t c = uint32_t(std::clamp(i - kClampBias, 0, 255));
        t.blue32[i] = c;
        t.green32[i] = c << 8;
        t.red32[i] = 0xFF000000u | (c << 16);
    }
    for (int u = 0; u < 256; ++u)
        for (int v = 0; v < 256; ++v) {
            const int green = (t.greenU[u] + t.greenV[v]) >> kGreenShift;
            // Each offset plus kPackedBias fits in 10 bits: the lowest blue offset, -222, is
            // stored as 34.
            t.packedOffsets[(u << 8) | v] = uint32_t(t.blueOffset[u] + kPackedBias)
                | (uint32_t(green + kPackedBias) << 10) | (uint32_t(t.redOffset[v] + kPackedBias) << 20);
        }
    return tp;
}
} // namespace

const Tables &tables()
{
    // Made once and kept for the program's life: 270 KB, mostly the pair table.
    static const Tables *t = build();
    return *t;
}

// Inverts the header's formulas with the same divisors, so synthesised frames convert back close
// to their RGB.
void rgbToYuv(int r, int g, int b, uint8_t *y, uint8_t *u, uint8_t *v)
{
    const double yy = 0.299 * r + 0.587 * g + 0.114 * b;
    const auto clampByte = [](double x) { return uint8_t(std::clamp(std::nearbyint(x), 0.0, 255.0)); };
    *y = clampByte(yy);
    *u = clampByte((b - yy) / 1.732446 + 128.0);
    *v = clampByte((r - yy) / 1.370705 + 128.0);
}

} // namespace j9cap::yuv
