/*
 * Reference versions of the colour and tone filters, each reading the source through channel and
 * writing a copy with setChannel, so alpha passes through untouched. halfEvenQuotient gives the
 * exact half-to-even rounding of integer ratios that sharpen and autoBrightness depend on. hslOf
 * converts pixels and the chosen colour for colorize. autoBrightness builds a 256-entry curve from
 * a luminance histogram, then maps every colour channel through it.
 */
#include "ReferenceFilters.h"

#include <cmath>

namespace ref {

namespace {

// Rounds num / den to the nearest whole number, with halves going to the even one, negative num
// included. The long double floor gives q and the remainder decides: 7/2 gives 4, 5/2 gives 2, and
// -3/2 gives -2.
long long halfEvenQuotient(long long num, long long den)  // den > 0
{
    const long double exact = (long double)num / (long double)den;
    long long q = (long long)std::floor(exact);
    const long long twiceRest = 2 * (num - q * den);
    if (twiceRest > den || (twiceRest == den && q % 2 != 0))
        ++q;
    return q;
}

// The weights 77, 150 and 29 add to 256, and the added 128 rounds the division. So white gives
// 255, and the result stays within 0..255.
int luminance(const QImage &img, int x, int y)
{
    return (77 * channel(img, x, y, 0) + 150 * channel(img, x, y, 1) + 29 * channel(img, x, y, 2)
            + 128) / 256;
}

// h counts sixths of the colour circle, with red at 0, green at 2 and blue at 4, and runs from -1
// up to 5. grey marks a pixel with no hue, whose h and s stay 0.
struct Hsl {
    float h = 0, s = 0, l = 0;
    bool grey = false;
};

Hsl hslOf(int red, int green, int blue)
{
    const float r = float(red) / 255.0f, g = float(green) / 255.0f, b = float(blue) / 255.0f;
    float mx = r, mn = r;
    if (g > mx) mx = g;
    if (b > mx) mx = b;
    if (g < mn) mn = g;
    if (b < mn) mn = b;
    Hsl out;
    out.l = (mx + mn) / 2.0f;
    if (mx == mn) {
        out.grey = true;
        return out;
    }
    // Saturation divides the spread by the sum, or above middle lightness by its distance from 2.
    // So pure red (255,0,0) has l 0.5 and s 1.
    if (out.l <= 0.5f)
        out.s = (mx - mn) / (mx + mn);
    else
        out.s = (mx - mn) / (2.0f - mx - mn);
    if (r == mx)
        out.h = (g - b) / (mx - mn);
    else if (g == mx)
        out.h = 2.0f + (b - r) / (mx - mn);
    else
        out.h = 4.0f + (r - g) / (mx - mn);
    return out;
}

int toByte(float v)
{
    return int(std::clamp(std::nearbyint(v * 255.0f), 0.0f, 255.0f));
}

} // namespace

QImage sharpen(const QImage &src, int percent)
{
    if (percent < 1)
        return src;
    // Percents above 100 act as 100, and below 1 the picture is returned as it is.
    const int level = std::min(percent, 100);
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                // Neighbours repeat the border at the edges. For a centre of 100 among eight
                // neighbours of 90, level 100 gives (80000 + 8000) / 800 = 110.
                int around = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (dx != 0 || dy != 0)
                            around += channel(src, std::clamp(x + dx, 0, src.width() - 1),
                                              std::clamp(y + dy, 0, src.height() - 1), c);
                const int centre = channel(src, x, y, c);
                // centre + level * (8 centre - around) / 800, the whole sum rounded.
                const long long value = halfEvenQuotient(800LL * centre + (long long)level * (8 * centre - around), 800);
                setChannel(out, x, y, c, int(std::clamp<long long>(value, 0, 255)));
            }
    return out;
}

QImage negative(const QImage &src, uint32_t bgr)
{
    QImage out = src.copy();
    // Each channel is XORed with one mask byte, red taking the low byte. A byte of 0 leaves its
    // channel alone, and 255 turns v into 255 - v.
    const int mask[3] = {int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)};
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            for (int c = 0; c < 3; ++c)
                setChannel(out, x, y, c, channel(src, x, y, c) ^ mask[c]);
    return out;
}

QImage contrast(const QImage &src, int contrast, int brightness)
{
    const double b = brightness / 100.0, k = contrast / 100.0;
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                double v = channel(src, x, y, c) / 255.0;
                // Negative brightness scales the value toward 0. Positive brightness moves it
                // toward 1 by that fraction of the distance left.
                v = b < 0.0 ? v * (1.0 + b) : v + (1.0 - v) * b;
                // The slope is the tangent of a quarter turn scaled by k + 1. Contrast 0 gives a
                // slope of 1. Contrast -100 gives slope 0, so every value becomes 128 (127.5
                // rounded to even). Values near 100 push everything to 0 or 255.
                v = (v - 0.5) * std::tan((k + 1.0) * 0.78539816339744830962) + 0.5;
                setChannel(out, x, y, c, roundByte(v * 255.0));
            }
    return out;
}

QImage colorize(const QImage &src, uint32_t bgr, bool hue, bool saturation, bool luminance)
{
    if (!hue && !saturation && !luminance)
        return src;
    const Hsl colour = hslOf(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            Hsl p = hslOf(channel(src, x, y, 0), channel(src, x, y, 1), channel(src, x, y, 2));
            // A grey pixel keeps hue and saturation 0, so only a luminance change reaches it. A
            // grey colour has s 0, so with the saturation flag it turns coloured pixels grey.
            if (saturation && !p.grey) p.s = colour.s;
            if (hue && !p.grey) p.h = colour.h;
            if (luminance) p.l = colour.l;
            float r = p.l, g = p.l, b = p.l;
            // The six branches rebuild RGB from the hue's sixth. With blue (0,0,255) as the
            // colour, h is 4, so a red pixel under the hue flag gets m1 0 and m2 1, lands in the
            // last branch and becomes (0,0,255).
            if (p.s != 0.0f) {
                const float m1 = p.l <= 0.5f ? p.l * (1.0f - p.s) : p.l - p.s * (1.0f - p.l);
                const float m2 = 2.0f * p.l - m1, d = m2 - m1, h = p.h;
                if (h < 0.0f) { r = m2; g = m1; b = m1 - h * d; }
                else if (h < 1.0f) { r = m2; g = m1 + h * d; b = m1; }
                else if (h < 2.0f) { r = m1 - (h - 2.0f) * d; g = m2; b = m1; }
                else if (h < 3.0f) { r = m1; g = m2; b = m1 + (h - 2.0f) * d; }
                else if (h < 4.0f) { r = m1; g = m1 - (h - 4.0f) * d; b = m2; }
                else { r = m1 + (h - 4.0f) * d; g = m1; b = m2; }
            }
            setChannel(out, x, y, 0, toByte(r));
            setChannel(out, x, y, 1, toByte(g));
            setChannel(out, x, y, 2, toByte(b));
        }
    return out;
}

QImage autoBrightness(const QImage &src, int low, int high, bool even)
{
    const long long pixels = (long long)src.width() * src.height();
    std::vector<long long> count(256, 0);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            ++count[size_t(luminance(src, x, y))];
    std::vector<int> curve(256);
    // The even path equalises the histogram. Each level maps by the share of pixels above the
    // lowest used level, so that level and any below it map to low, and the top used level maps to
    // high.
    if (even) {
        long long first = 0;
        // first ends as the count at the lowest used level. An empty picture, or one whose pixels
        // all share one level, is returned unchanged.
        for (int v = 0; v < 256 && first == 0; ++v)
            first = count[size_t(v)];
        if (first == pixels)
            return src;
        long long cdf = 0;
        for (int v = 0; v < 256; ++v) {
            cdf += count[size_t(v)];
            // For example, luminances 10, 10, 20, 30 with range 0..255 give first 2, and the three
            // levels map to 0, 128 (127.5 rounded to even) and 255.
            curve[size_t(v)] = low + int(halfEvenQuotient(std::max(cdf - first, 0LL) * (high - low), pixels - first));
        }
    } else {
        // lo: the first level with more than half a percent of the pixels at or below it.
        int lo = 0, hi = 255;
        long long below = count[0], above = count[255];
        while (lo < 255 && below * 200 <= pixels)
            below += count[size_t(++lo)];
        // hi mirrors lo from the top end. When the two meet or cross, the picture is returned
        // unchanged.
        while (hi > 0 && above * 200 <= pixels)
            above += count[size_t(--hi)];
        if (hi <= lo)
            return src;
        for (int v = 0; v < 256; ++v) {
            const int c = std::clamp(v, lo, hi);
            // Levels outside lo..hi are clamped first, then stretched linearly. With lo 20, hi 220
            // and range 0..255, a level of 120 goes to 127.5, which rounds to 128.
            curve[size_t(v)] = low + int(halfEvenQuotient((long long)(c - lo) * (high - low), hi - lo));
        }
    }
    // The curve comes from luminance but is applied to each colour channel's own value.
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            for (int c = 0; c < 3; ++c)
                setChannel(out, x, y, c, curve[size_t(channel(src, x, y, c))]);
    return out;
}

} // namespace ref
