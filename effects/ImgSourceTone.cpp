#include "effects/VectorLoops.h"

#include "effects/ImgSource.h"
#include "effects/RowCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace isrc {
namespace {

using Table = std::array<uint8_t, 256>;
constexpr int kMaxThresholds = 30;

// Whole-number quotient of num / den (num >= 0, den > 0), a half going to the even neighbour.
long long divideHalfEven(long long num, long long den)
{
    const long long q = num / den, r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1)))
        return q + 1;
    return q;
}

// Luminance in whole steps, (77 R + 150 G + 29 B + 128) / 256, of one run of pixels. The
// arithmetic is free of dependencies from pixel to pixel, so the loop runs in vector registers.
J9_PIXEL_LOOP void luminanceRun(const uint8_t *p, int count, uint8_t *out)
{
    for (int x = 0; x < count; ++x, p += 4)
        out[x] = uint8_t((77 * p[kRedByte] + 150 * p[kGreenByte] + 29 * p[kBlueByte] + 128) >> 8);
}

// One pass over the picture. The counts go to eight tables in turn, so that neighbouring pixels
// of the same level do not wait for each other's increment.
std::array<long long, 256> luminanceHistogram(const PixelView &buffer)
{
    constexpr int kRun = 512;
    std::array<std::array<uint32_t, 256>, 8> counts {};
    alignas(64) uint8_t levels[kRun];
    for (int y = 0; y < buffer.height; ++y) {
        const uint8_t *row = buffer.row(y);
        for (int x0 = 0; x0 < buffer.width; x0 += kRun) {
            const int n = std::min(kRun, buffer.width - x0);
            luminanceRun(row + qsizetype(x0) * 4, n, levels);
            int x = 0;
            for (; x + 8 <= n; x += 8)
                for (int k = 0; k < 8; ++k)
                    ++counts[size_t(k)][levels[x + k]];
            for (; x < n; ++x)
                ++counts[0][levels[x]];
        }
    }
    std::array<long long, 256> histogram {};
    for (const auto &table : counts)
        for (size_t v = 0; v < 256; ++v)
            histogram[v] += table[v];
    return histogram;
}

// The levels below which, and above which, lie no more than half a percent of the pixels.
std::pair<int, int> levelRange(const std::array<long long, 256> &histogram, long long pixels)
{
    int lo = 0, hi = 255;
    long long seen = histogram[0];
    while (lo < 255 && 200 * seen <= pixels)
        seen += histogram[size_t(++lo)];
    seen = histogram[255];
    while (hi > 0 && 200 * seen <= pixels)
        seen += histogram[size_t(--hi)];
    return {lo, hi};
}

Table stretchTable(int lo, int hi, int low, int high)
{
    Table t;
    for (int v = 0; v < 256; ++v) {
        const int c = v < lo ? lo : (v > hi ? hi : v);
        t[size_t(v)] = uint8_t(low + divideHalfEven((long long)(c - lo) * (high - low), hi - lo));
    }
    return t;
}

Table equaliseTable(const std::array<long long, 256> &histogram, long long pixels, int low, int high)
{
    Table t;
    long long first = 0;
    for (int v = 0; v < 256 && first == 0; ++v)
        first = histogram[size_t(v)];
    long long cdf = 0;
    for (int v = 0; v < 256; ++v) {
        cdf += histogram[size_t(v)];
        const long long above = cdf > first ? cdf - first : 0;
        t[size_t(v)] = uint8_t(low + divideHalfEven(above * (high - low), pixels - first));
    }
    return t;
}

} // namespace

namespace {

// Each pixel is read and written as one word; the three lookups replace the colour bytes and
// the fourth byte is kept.
void applyTablesRow(const uint8_t *in, uint8_t *out, int width, const uint8_t *redTable,
                    const uint8_t *greenTable, const uint8_t *blueTable)
{
    constexpr int kRedShift = 8 * kRedByte, kGreenShift = 8 * kGreenByte;
    constexpr int kBlueShift = 8 * kBlueByte, kAlphaShift = 8 * kAlphaByte;
    for (int x = 0; x < width; ++x) {
        uint32_t v;
        std::memcpy(&v, in + 4 * qsizetype(x), 4);
        const uint32_t r = redTable[(v >> kRedShift) & 0xFF], g = greenTable[(v >> kGreenShift) & 0xFF];
        const uint32_t b = blueTable[(v >> kBlueShift) & 0xFF];
        v = (v & (0xFFu << kAlphaShift)) | (r << kRedShift) | (g << kGreenShift) | (b << kBlueShift);
        std::memcpy(out + 4 * qsizetype(x), &v, 4);
    }
}

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && !defined(J9_NO_PIXEL_CLONES) \
    && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
#define J9_TABLE_VBMI 1
// One table for all three colour bytes, 16 pixels at a time: two two-register byte
// permutations look up the low and the high half of the table, the top bit of each byte picks
// one, and every fourth byte (alpha) is taken from the input. The same lookups as the row loop.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void applyTableRowVbmi(const uint8_t *in, uint8_t *out,
                                                                               int width, const uint8_t *table)
{
    const __m512i t0 = _mm512_loadu_si512(table), t1 = _mm512_loadu_si512(table + 64);
    const __m512i t2 = _mm512_loadu_si512(table + 128), t3 = _mm512_loadu_si512(table + 192);
    constexpr __mmask64 kAlphaBytes = 0x8888888888888888ull;
    const qsizetype bytes = qsizetype(width) * 4;
    for (qsizetype i = 0; i < bytes; i += 64) {
        const qsizetype left = bytes - i;
        const __mmask64 m = left >= 64 ? ~__mmask64(0) : (__mmask64(1) << left) - 1;
        const __m512i v = _mm512_maskz_loadu_epi8(m, in + i);
        const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
        const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
        __m512i r = _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
        r = _mm512_mask_blend_epi8(kAlphaBytes, r, v);
        _mm512_mask_storeu_epi8(out + i, m, r);
    }
}

bool hasVbmi()
{
    static const bool has = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    return has;
}

bool hasBw()
{
    static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("popcnt");
    return has;
}

// For each threshold t of the list, adds the number of levels below t to its count; 64
// levels per step, each threshold one comparison and one bit count.
__attribute__((target("avx512f,avx512bw,popcnt"))) void countBelow(const uint8_t *levels, size_t n,
                                                                  const uint8_t *thresholds, int count,
                                                                  long long *below)
{
    __m512i t[kMaxThresholds];
    for (int k = 0; k < count; ++k)
        t[k] = _mm512_set1_epi8(char(thresholds[k]));
    for (size_t i = 0; i < n; i += 64) {
        const size_t left = n - i;
        const __mmask64 m = left >= 64 ? ~__mmask64(0) : (__mmask64(1) << left) - 1;
        const __m512i v = _mm512_maskz_loadu_epi8(m, levels + i);
        for (int k = 0; k < count; ++k)
            below[k] += static_cast<long long>(_mm_popcnt_u64(_mm512_mask_cmplt_epu8_mask(m, v, t[k])));
    }
}

// The stretch range without a histogram: the luminance levels of the picture are written
// once, then counted below sixteen coarse steps, and below each level of the two steps where
// the half-percent limits fall. The same [lo, hi] as levelRange of the histogram.
std::pair<int, int> levelRangeByCounts(const PixelView &buffer)
{
    const size_t n = size_t(buffer.width) * size_t(buffer.height);
    thread_local std::vector<uint8_t> levels;
    levels.resize(n);
    for (int y = 0; y < buffer.height; ++y)
        luminanceRun(buffer.row(y), buffer.width, levels.data() + size_t(y) * size_t(buffer.width));
    const long long pixels = (long long)n;
    // below(t): levels below t, for t in 0..256.
    std::array<long long, 17> coarse {};  // below(16 k)
    uint8_t steps[15];
    for (int k = 1; k <= 15; ++k)
        steps[k - 1] = uint8_t(16 * k);
    countBelow(levels.data(), n, steps, 15, coarse.data() + 1);
    coarse[16] = pixels;
    // lo: the first level v with 200 below(v + 1) > pixels; hi: the last v with
    // 200 (pixels - below(v)) > pixels.
    int kLo = 1;
    while (200 * coarse[size_t(kLo)] <= pixels)
        ++kLo;
    int kHi = 15;
    while (kHi > 0 && 200 * (pixels - coarse[size_t(kHi)]) <= pixels)
        --kHi;
    // Fine counts: below(t) for t = 16 (kLo - 1) + 1 .. 16 kLo - 1 and 16 kHi + 1 .. 16 kHi + 15.
    uint8_t fine[kMaxThresholds];
    long long fineBelow[kMaxThresholds] {};
    for (int j = 1; j <= 15; ++j) {
        fine[j - 1] = uint8_t(16 * (kLo - 1) + j);
        fine[15 + j - 1] = uint8_t(16 * kHi + j);
    }
    countBelow(levels.data(), n, fine, 30, fineBelow);
    auto belowLo = [&](int t) {  // t in 16 (kLo - 1) .. 16 kLo
        const int j = t - 16 * (kLo - 1);
        return j == 0 ? coarse[size_t(kLo - 1)] : j == 16 ? coarse[size_t(kLo)] : fineBelow[j - 1];
    };
    auto belowHi = [&](int t) {  // t in 16 kHi .. 16 kHi + 15
        const int j = t - 16 * kHi;
        return j == 0 ? coarse[size_t(kHi)] : fineBelow[15 + j - 1];
    };
    int lo = 16 * (kLo - 1);
    while (lo < 255 && 200 * belowLo(lo + 1) <= pixels)
        ++lo;
    int hi = 16 * kHi + 15;
    while (hi > 0 && 200 * (pixels - belowHi(hi)) <= pixels)
        --hi;
    return {lo, hi};
}
#endif

// The luminance range that holds all but half a percent of the pixels at either end: counted
// 64 levels at a time where the processor can, else read from the histogram.
std::pair<int, int> stretchRange(const PixelView &buffer)
{
#ifdef J9_TABLE_VBMI
    if (hasBw())
        return levelRangeByCounts(buffer);
#endif
    return levelRange(luminanceHistogram(buffer), (long long)buffer.width * buffer.height);
}

} // namespace

Status applyChannelTables(const PixelView &src, const PixelView &dst, const uint8_t *redTable,
                          const uint8_t *greenTable, const uint8_t *blueTable)
{
    if (!src.valid() || !dst.valid() || !src.sameSize(dst) || src.bytesPerPixel != 4
        || dst.bytesPerPixel != 4 || !redTable || !greenTable || !blueTable)
        return Status::BadArgument;
#ifdef J9_TABLE_VBMI
    const bool oneTable = std::memcmp(redTable, greenTable, 256) == 0 && std::memcmp(redTable, blueTable, 256) == 0;
    if (oneTable && hasVbmi()) {
        for (int y = 0; y < src.height; ++y)
            applyTableRowVbmi(src.row(y), dst.row(y), src.width, redTable);
        return Status::Ok;
    }
#endif
    for (int y = 0; y < src.height; ++y)
        applyTablesRow(src.row(y), dst.row(y), src.width, redTable, greenTable, blueTable);
    return Status::Ok;
}

// On values v / 255: a negative brightness scales towards black (v * (1 + brightness)), a
// positive one moves towards white (v + (1 - v) * brightness); the contrast then turns the
// levels about the middle with the slope tan((contrast + 1) * pi / 4), so -1 flattens to grey,
// 0 keeps and 1 makes a threshold. Result times 255, rounded half to even, limited to 0..255.
Status applyBrightnessContrastToRgb(const PixelView &buffer, double brightness, double contrast)
{
    if (!buffer.valid() || buffer.bytesPerPixel != 4 || !(brightness >= -1.0 && brightness <= 1.0)
        || !(contrast >= -1.0 && contrast <= 1.0))
        return Status::BadArgument;
    constexpr double kQuarterPi = 0.78539816339744830962;
    const double slope = std::tan((contrast + 1.0) * kQuarterPi);
    Table t;
    for (int v = 0; v < 256; ++v) {
        double value = double(v) / 255.0;
        if (brightness < 0.0)
            value = value * (1.0 + brightness);
        else
            value = value + (1.0 - value) * brightness;
        value = (value - 0.5) * slope + 0.5;
        t[size_t(v)] = clampRoundByte(value * 255.0);
    }
    return applyChannelTables(buffer, buffer, t.data(), t.data(), t.data());
}

// Levels are read from the luminance histogram. Without even distribution the luminance range
// that holds all but half a percent of the pixels at either end, [lo, hi], is stretched onto
// [lowThreshold, highThreshold] (outside it is clipped there); with it the levels are equalised
// over that output range by their cumulative count. The one resulting curve is applied to each
// colour channel, every division a whole-number one with halves to even. A picture of a single
// level is left as it is; lowThreshold must lie below highThreshold.
Status autoBrightnessRgb(const PixelView &buffer, uint8_t lowThreshold, uint8_t highThreshold,
                         const int32_t &evenDistribution)
{
    if (!buffer.valid() || buffer.bytesPerPixel != 4 || lowThreshold >= highThreshold)
        return Status::BadArgument;
    const long long pixels = (long long)buffer.width * buffer.height;
    Table t;
    if (evenDistribution != 0) {
        const auto histogram = luminanceHistogram(buffer);
        long long first = 0;
        for (int v = 0; v < 256 && first == 0; ++v)
            first = histogram[size_t(v)];
        if (first == pixels)
            return Status::Ok;
        t = equaliseTable(histogram, pixels, lowThreshold, highThreshold);
    } else {
        const auto [lo, hi] = stretchRange(buffer);
        if (hi <= lo)
            return Status::Ok;
        t = stretchTable(lo, hi, lowThreshold, highThreshold);
    }
    return applyChannelTables(buffer, buffer, t.data(), t.data(), t.data());
}

} // namespace isrc
