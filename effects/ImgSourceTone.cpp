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
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i lookUpColours(__m512i v, __m512i t0, __m512i t1,
                                                                                   __m512i t2, __m512i t3)
{
    constexpr __mmask64 kAlphaBytes = 0x8888888888888888ull;
    const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
    const __m512i r = _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
    return _mm512_mask_blend_epi8(kAlphaBytes, r, v);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void applyTableRowVbmi(const uint8_t *in, uint8_t *out,
                                                                               int width, const uint8_t *table)
{
    const __m512i t0 = _mm512_loadu_si512(table), t1 = _mm512_loadu_si512(table + 64);
    const __m512i t2 = _mm512_loadu_si512(table + 128), t3 = _mm512_loadu_si512(table + 192);
    const qsizetype bytes = qsizetype(width) * 4, whole = bytes / 64 * 64;
    for (qsizetype i = 0; i < whole; i += 64)
        _mm512_storeu_si512(out + i, lookUpColours(_mm512_loadu_si512(in + i), t0, t1, t2, t3));
    if (whole < bytes) {
        const __mmask64 m = (__mmask64(1) << (bytes - whole)) - 1;
        _mm512_mask_storeu_epi8(out + whole, m, lookUpColours(_mm512_maskz_loadu_epi8(m, in + whole), t0, t1, t2, t3));
    }
}

bool hasVbmi()
{
    static const bool has = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    return has;
}

bool hasBw()
{
    static const bool has = __builtin_cpu_supports("avx512bw");
    return has;
}

// GCC 12's AVX-512 headers fill unused pass-through operands with an "undefined" vector,
// which its own flow analysis then reports.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
// Adds one to each byte lane of c0 whose level is below t0, and of c1 below t1.
__attribute__((target("avx512f,avx512bw"))) inline void countTwo(__m512i &c0, __m512i &c1, __m512i v, __mmask64 m,
                                                                __m512i t0, __m512i t1)
{
    const __m512i one = _mm512_set1_epi8(1);
    c0 = _mm512_mask_add_epi8(c0, _mm512_mask_cmplt_epu8_mask(m, v, t0), c0, one);
    c1 = _mm512_mask_add_epi8(c1, _mm512_mask_cmplt_epu8_mask(m, v, t1), c1, one);
}

// The number of levels below each of two thresholds. Each byte lane counts the matches of
// its own position in a byte, for at most 255 steps of 64 levels; the lanes are then summed
// into whole numbers.
__attribute__((target("avx512f,avx512bw"))) std::array<long long, 2> countBelow(const uint8_t *levels, size_t n,
                                                                             uint8_t first, uint8_t second)
{
    const __m512i t0 = _mm512_set1_epi8(char(first)), t1 = _mm512_set1_epi8(char(second));
    const __m512i zero = _mm512_setzero_si512();
    __m512i sum0 = zero, sum1 = zero;
    const size_t whole = n / 64 * 64;
    size_t i = 0;
    while (i < whole) {
        __m512i c0 = zero, c1 = zero;
        for (const size_t end = std::min(whole, i + 255 * 64); i < end; i += 64)
            countTwo(c0, c1, _mm512_loadu_si512(levels + i), ~__mmask64(0), t0, t1);
        sum0 = _mm512_add_epi64(sum0, _mm512_sad_epu8(c0, zero));
        sum1 = _mm512_add_epi64(sum1, _mm512_sad_epu8(c1, zero));
    }
    if (whole < n) {
        const __mmask64 m = (__mmask64(1) << (n - whole)) - 1;
        __m512i c0 = zero, c1 = zero;
        countTwo(c0, c1, _mm512_maskz_loadu_epi8(m, levels + whole), m, t0, t1);
        sum0 = _mm512_add_epi64(sum0, _mm512_sad_epu8(c0, zero));
        sum1 = _mm512_add_epi64(sum1, _mm512_sad_epu8(c1, zero));
    }
    return {_mm512_reduce_add_epi64(sum0), _mm512_reduce_add_epi64(sum1)};
}

// The luminance of 64 pixels at a time, the same numbers as luminanceRun: a byte multiply-add
// gives 29 B + 22 G and 77 R as two words, a word multiply-add sums them, and the remaining
// 128 G and the rounding follow in whole words. Packing the four results to bytes interleaves
// them by 128-bit lane; one dword permutation puts them back in pixel order.
static_assert(kBlueByte == 0 && kGreenByte == 1 && kRedByte == 2);
__attribute__((target("avx512f,avx512bw"))) inline __m512i luminance16(__m512i v)
{
    const __m512i weights = _mm512_set1_epi32(0x004D161D);  // 29, 22, 77, 0
    const __m512i sum = _mm512_madd_epi16(_mm512_maddubs_epi16(v, weights), _mm512_set1_epi16(1));
    const __m512i green = _mm512_srli_epi32(_mm512_and_si512(v, _mm512_set1_epi32(0xFF00)), 1);  // 128 G
    return _mm512_srli_epi32(_mm512_add_epi32(_mm512_add_epi32(sum, green), _mm512_set1_epi32(128)), 8);
}

__attribute__((target("avx512f,avx512bw"))) void luminanceRunBw(const uint8_t *p, int count, uint8_t *out)
{
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    int x = 0;
    for (; x + 64 <= count; x += 64) {
        const uint8_t *q = p + 4 * qsizetype(x);
        const __m512i a = luminance16(_mm512_loadu_si512(q)), b = luminance16(_mm512_loadu_si512(q + 64));
        const __m512i c = luminance16(_mm512_loadu_si512(q + 128)), d = luminance16(_mm512_loadu_si512(q + 192));
        const __m512i bytes = _mm512_packus_epi16(_mm512_packus_epi32(a, b), _mm512_packus_epi32(c, d));
        _mm512_storeu_si512(out + x, _mm512_permutexvar_epi32(order, bytes));
    }
    for (; x < count; x += 16) {
        const int left = count - x;
        const __mmask16 m = left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
        _mm512_mask_cvtepi32_storeu_epi8(out + x, m, luminance16(_mm512_maskz_loadu_epi32(m, p + 4 * qsizetype(x))));
    }
}

// The stretch range without a histogram. The luminance levels of the picture are written
// once; then each pass counts the levels below one candidate for each limit, halving the
// range each limit can lie in, so eight passes of two comparisons find both. The same
// [lo, hi] as levelRange of the histogram.
std::pair<int, int> levelRangeByCounts(const PixelView &buffer)
{
    const size_t n = size_t(buffer.width) * size_t(buffer.height);
    thread_local std::vector<uint8_t> levels;
    levels.resize(n);
    for (int y = 0; y < buffer.height; ++y)
        luminanceRunBw(buffer.row(y), buffer.width, levels.data() + size_t(y) * size_t(buffer.width));
    const long long pixels = (long long)n;
    // With below(t) the number of levels below t: lo + 1 is the least t in 1..256 with
    // 200 below(t) > pixels (true at 256), hi the greatest v in 0..255 with
    // 200 (pixels - below(v)) > pixels (true at 0).
    int loFirst = 1, loLast = 256, hiFirst = 0, hiLast = 255;
    while (loFirst < loLast || hiFirst < hiLast) {
        const int tLo = loFirst < loLast ? (loFirst + loLast) / 2 : 128;
        const int tHi = hiFirst < hiLast ? (hiFirst + hiLast + 1) / 2 : 128;
        const auto below = countBelow(levels.data(), n, uint8_t(tLo), uint8_t(tHi));
        if (loFirst < loLast) {
            if (200 * below[0] > pixels)
                loLast = tLo;
            else
                loFirst = tLo + 1;
        }
        if (hiFirst < hiLast) {
            if (200 * (pixels - below[1]) > pixels)
                hiFirst = tHi;
            else
                hiLast = tHi - 1;
        }
    }
    return {loFirst - 1, hiFirst};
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
