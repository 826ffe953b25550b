#include "effects/VectorLoops.h"

#include "effects/ImgSource.h"
#include "effects/RowCache.h"

#include <array>
#include <cmath>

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

// Luminance in whole steps: (77 R + 150 G + 29 B + 128) / 256.
std::array<long long, 256> luminanceHistogram(const PixelView &buffer)
{
    std::array<long long, 256> histogram {};
    for (int y = 0; y < buffer.height; ++y) {
        const uint8_t *p = buffer.row(y);
        for (int x = 0; x < buffer.width; ++x, p += 4)
            ++histogram[size_t((77 * p[kRedByte] + 150 * p[kGreenByte] + 29 * p[kBlueByte] + 128) >> 8)];
    }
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

Status applyChannelTables(const PixelView &src, const PixelView &dst, const uint8_t *redTable,
                          const uint8_t *greenTable, const uint8_t *blueTable)
{
    if (!src.valid() || !dst.valid() || !src.sameSize(dst) || src.bytesPerPixel != 4
        || dst.bytesPerPixel != 4 || !redTable || !greenTable || !blueTable)
        return Status::BadArgument;
    for (int y = 0; y < src.height; ++y) {
        const uint8_t *in = src.row(y);
        uint8_t *out = dst.row(y);
        for (int x = 0; x < src.width; ++x, in += 4, out += 4) {
            const uint8_t r = redTable[in[kRedByte]], g = greenTable[in[kGreenByte]];
            const uint8_t b = blueTable[in[kBlueByte]], a = in[kAlphaByte];
            out[kRedByte] = r;
            out[kGreenByte] = g;
            out[kBlueByte] = b;
            out[kAlphaByte] = a;
        }
    }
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
    const auto histogram = luminanceHistogram(buffer);
    const long long pixels = (long long)buffer.width * buffer.height;
    Table t;
    if (evenDistribution != 0) {
        long long first = 0;
        for (int v = 0; v < 256 && first == 0; ++v)
            first = histogram[size_t(v)];
        if (first == pixels)
            return Status::Ok;
        t = equaliseTable(histogram, pixels, lowThreshold, highThreshold);
    } else {
        const auto [lo, hi] = levelRange(histogram, pixels);
        if (hi <= lo)
            return Status::Ok;
        t = stretchTable(lo, hi, lowThreshold, highThreshold);
    }
    return applyChannelTables(buffer, buffer, t.data(), t.data(), t.data());
}

} // namespace isrc
