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
constexpr int kClampBias = 512;

struct Tables {
    int16_t blueOffset[256];
    int16_t redOffset[256];
    int32_t greenU[256];  // fixed point, includes the rounding half
    int32_t greenV[256];
    // clamp(i - kClampBias) already in its place of a 0xFFRRGGBB pixel, for i in 0..1023.
    uint32_t blue32[1024];
    uint32_t green32[1024];
    uint32_t red32[1024];  // carries the opaque alpha
    // The three offsets of every (U, V) pair, each + kPackedBias in 10 bits: blue in bits
    // 0..9, green in 10..19, red in 20..29. Index (U << 8) | V.
    uint32_t packedOffsets[65536];
};

constexpr int kPackedBias = 256;

inline uint32_t packedOffsets(const Tables &t, int u, int v) { return t.packedOffsets[(u << 8) | v]; }

// The same three offsets in fixed point, for vector loops that compute rather than look up.
// With c = U - 128 and d = V - 128:
//   blue  = (c * kBlueMul + kBlueRedRound) >> kBlueRedShift
//   red   = (d * kRedMul + kBlueRedRound) >> kBlueRedShift
//   green = (c * kGreenUMul + d * kGreenVMul + kGreenRound) >> kGreenShiftFixed
// (shifts arithmetic). Every product and sum fits in 32 bits, and the results equal the
// tables' offsets for all 65,536 pairs; the constants were searched for that, and a test
// compares every pair.
namespace fixed {
constexpr int32_t kBlueMul = 14192;
constexpr int32_t kRedMul = 11229;
constexpr int32_t kBlueRedRound = 4092;
constexpr int kBlueRedShift = 13;
constexpr int32_t kGreenUMul = -708067;
constexpr int32_t kGreenVMul = -1463816;
constexpr int32_t kGreenRound = 1048548;
constexpr int kGreenShiftFixed = 21;
} // namespace fixed

// The formulas above on one value or on a whole vector of them: T is int32_t, or a GCC
// vector of int32_t whose operators work lane by lane (a multiply, add and arithmetic shift
// per lane), so the vector loops compute exactly what fixedOffsets() does.
template <class T>
[[gnu::always_inline]] constexpr void fixedOffsetsOf(const T &c, const T &d, T &blue, T &green, T &red)
{
    blue = (c * fixed::kBlueMul + fixed::kBlueRedRound) >> fixed::kBlueRedShift;
    green = (c * fixed::kGreenUMul + d * fixed::kGreenVMul + fixed::kGreenRound) >> fixed::kGreenShiftFixed;
    red = (d * fixed::kRedMul + fixed::kBlueRedRound) >> fixed::kBlueRedShift;
}

struct Offsets {
    int blue = 0, green = 0, red = 0;
};

// The fixed-point offsets of one pair, as the vector loops compute them.
constexpr Offsets fixedOffsets(int u, int v)
{
    const int32_t c = u - 128, d = v - 128;
    int32_t blue = 0, green = 0, red = 0;
    fixedOffsetsOf(c, d, blue, green, red);
    return {blue, green, red};
}

const Tables &tables();

// One chroma sample's three table rows, already moved by its offsets, so that a pixel is three
// loads indexed by its luma. Green's fixed-point sum shifts to a whole offset because
// (Y << 22) + g >> 22 equals Y + (g >> 22) for a whole Y.
struct Chroma {
    const uint32_t *blue;
    const uint32_t *green;
    const uint32_t *red;
};

inline Chroma chroma(const Tables &t, int u, int v)
{
    const int greenOffset = (t.greenU[u] + t.greenV[v]) >> kGreenShift;
    return {t.blue32 + kClampBias + t.blueOffset[u], t.green32 + kClampBias + greenOffset,
            t.red32 + kClampBias + t.redOffset[v]};
}

// 0xFFRRGGBB as QImage::Format_RGB32 stores it.
inline uint32_t rgb32(const Tables &, int y, const Chroma &c) { return c.red[y] | c.green[y] | c.blue[y]; }

// Standard RGB to YUV of the same family, for frames the test pattern synthesises.
void rgbToYuv(int r, int g, int b, uint8_t *y, uint8_t *u, uint8_t *v);

} // namespace j9cap::yuv
