#include "effects/VectorLoops.h"

#include "effects/ColorizePixels.h"
#include "effects/PixelView.h"

#include <cmath>
#include <vector>

namespace {

struct PixelHsl {
    Hsl hsl;
    bool grey = false;
};

PixelHsl toHsl(float r, float g, float b)
{
    const float mx = std::fmax(std::fmax(r, g), b);
    const float mn = std::fmin(std::fmin(r, g), b);
    PixelHsl p;
    p.hsl.l = (mx + mn) / 2.0f;
    if (mx == mn) {
        p.grey = true;
        return p;
    }
    const float delta = mx - mn;
    p.hsl.s = p.hsl.l <= 0.5f ? delta / (mx + mn) : delta / (2.0f - mx - mn);
    if (r == mx)
        p.hsl.h = (g - b) / delta;
    else if (g == mx)
        p.hsl.h = 2.0f + (b - r) / delta;
    else
        p.hsl.h = 4.0f + (r - g) / delta;
    return p;
}

// x * 255 to the nearest whole number (halves to even), limited to 0..255. The clamp comes
// first so that the 1.5 * 2^23 shift rounds exactly.
inline int byteOf(float x)
{
    constexpr float kShift = 12582912.0f;
    float v = x * 255.0f;
    v = v > -1.0f ? v : -1.0f;
    v = v < 256.0f ? v : 256.0f;
    int q = int((v + kShift) - kShift);
    q = q < 0 ? 0 : q;
    return q > 255 ? 255 : q;
}

// The steps of toHsl and of the conversion back, written with selects instead of branches so
// that the loop vectorises: every candidate is computed by the same float operations and the
// one the branches would take is kept (a division by zero on a grey pixel is thrown away).
// The colour's components and the three switches as floats (1 on, 0 off): a test of a float
// that is the same for every pixel vectorises, a test of a bool does not.
struct Replacement {
    float h, s, l;
    float hueOn, saturationOn, luminanceOn;
};

[[gnu::always_inline]] inline void colorizePixel(int *rgb, Replacement t)
{
    const float r = float(rgb[0]) / 255.0f;
    const float g = float(rgb[1]) / 255.0f;
    const float b = float(rgb[2]) / 255.0f;
    const float mx0 = r > g ? r : g, mx = mx0 > b ? mx0 : b;
    const float mn0 = r < g ? r : g, mn = mn0 < b ? mn0 : b;
    float l = (mx + mn) / 2.0f;
    const bool grey = mx == mn;
    const float delta = mx - mn;
    float s = l <= 0.5f ? delta / (mx + mn) : delta / (2.0f - mx - mn);
    const float hr = (g - b) / delta, hg = 2.0f + (b - r) / delta, hb = 4.0f + (r - g) / delta;
    float h = r == mx ? hr : (g == mx ? hg : hb);
    s = grey ? 0.0f : (t.saturationOn > 0.0f ? t.s : s);
    h = grey ? 0.0f : (t.hueOn > 0.0f ? t.h : h);
    l = t.luminanceOn > 0.0f ? t.l : l;

    const float m1 = l <= 0.5f ? l * (1.0f - s) : l - s * (1.0f - l);
    const float m2 = 2.0f * l - m1;
    const float d = m2 - m1;
    const float up = m1 + h * d, upFrom2 = m1 + (h - 2.0f) * d;
    const float downTo2 = m1 - (h - 2.0f) * d, downTo4 = m1 - (h - 4.0f) * d;
    const float upFrom4 = m1 + (h - 4.0f) * d, belowRed = m1 - h * d;
    float ro = h < 1.0f ? m2 : (h < 2.0f ? downTo2 : (h < 4.0f ? m1 : upFrom4));
    float go = h < 0.0f ? m1 : (h < 1.0f ? up : (h < 3.0f ? m2 : (h < 4.0f ? downTo4 : m1)));
    float bo = h < 0.0f ? belowRed : (h < 2.0f ? m1 : (h < 3.0f ? upFrom2 : m2));
    ro = s == 0.0f ? l : ro;
    go = s == 0.0f ? l : go;
    bo = s == 0.0f ? l : bo;
    rgb[0] = byteOf(ro);
    rgb[1] = byteOf(go);
    rgb[2] = byteOf(bo);
}

} // namespace

Hsl hslOfBytes(uint8_t red, uint8_t green, uint8_t blue)
{
    return toHsl(float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f).hsl;
}

// The row is taken apart into planes first: the arithmetic then runs on contiguous arrays,
// which the vectoriser handles where it cannot follow 4-byte pixels through float conversions.
J9_PIXEL_LOOP
static void colorizePlanes(int *red, int *green, int *blue, int count, Replacement t)
{
    for (int x = 0; x < count; ++x) {
        int rgb[3] = {red[x], green[x], blue[x]};
        colorizePixel(rgb, t);
        red[x] = rgb[0];
        green[x] = rgb[1];
        blue[x] = rgb[2];
    }
}

void colorizeRow(uint8_t *pixels, int count, const ColorizeTarget &t)
{
    thread_local std::vector<int> planes;
    if (planes.size() < size_t(count) * 3)
        planes.resize(size_t(count) * 3);
    int *red = planes.data(), *green = red + count, *blue = green + count;
    for (int x = 0; x < count; ++x) {
        red[x] = pixels[4 * x + kRedByte];
        green[x] = pixels[4 * x + kGreenByte];
        blue[x] = pixels[4 * x + kBlueByte];
    }
    const Replacement with{t.colour.h, t.colour.s, t.colour.l, t.applyHue ? 1.0f : 0.0f,
                           t.applySaturation ? 1.0f : 0.0f, t.applyLuminance ? 1.0f : 0.0f};
    colorizePlanes(red, green, blue, count, with);
    for (int x = 0; x < count; ++x) {
        pixels[4 * x + kRedByte] = uint8_t(red[x]);
        pixels[4 * x + kGreenByte] = uint8_t(green[x]);
        pixels[4 * x + kBlueByte] = uint8_t(blue[x]);
    }
}
