#pragma once
// Integer tables for the YUV to RGB conversion of frames. They give exactly the bytes of the
// double-precision formulas
//   blue  = Y + 1.732446 (U - 128)
//   green = Y - 0.698001 (V - 128) - 0.337633 (U - 128)
//   red   = Y + 1.370705 (V - 128)
// taken to the nearest whole number (halves to even) and clamped to 0..255. Blue and red carry
// whole-number offsets (no product lands on a half); green sums two fixed-point terms with 22
// fraction bits, enough because no (U, V) pair brings the true value closer than 2e-6 to a
// half. A test compares all 2^24 inputs with the formulas.

#include <QtGlobal>
#include <cstdint>

namespace j9cap::yuv {

constexpr int kGreenShift = 22;

struct Tables {
    int16_t blueOffset[256];
    int16_t redOffset[256];
    int32_t greenU[256];  // includes the rounding half
    int32_t greenV[256];
    uint8_t clampStorage[1024];
    const uint8_t *clamp;  // valid for indexes -512..511
};

const Tables &tables();

// The chroma-dependent part of one pixel, computed once per chroma sample.
struct Chroma {
    int blue = 0;
    int red = 0;
    int32_t green = 0;
};

inline Chroma chroma(const Tables &t, int u, int v)
{
    return {t.blueOffset[u], t.redOffset[v], t.greenU[u] + t.greenV[v]};
}

// 0xFFRRGGBB as QImage::Format_RGB32 stores it.
inline uint32_t rgb32(const Tables &t, int y, const Chroma &c)
{
    const uint32_t b = t.clamp[y + c.blue];
    const uint32_t g = t.clamp[((y << kGreenShift) + c.green) >> kGreenShift];
    const uint32_t r = t.clamp[y + c.red];
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Standard RGB to YUV of the same family, for frames the test pattern synthesises.
void rgbToYuv(int r, int g, int b, uint8_t *y, uint8_t *u, uint8_t *v);

} // namespace j9cap::yuv
