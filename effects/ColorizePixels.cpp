#include "effects/VectorLoops.h"

#include "effects/ColorizePixels.h"
#include "effects/PixelView.h"

#include <cmath>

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

inline uint8_t byteOf(float x)
{
    float v = std::nearbyint(x * 255.0f);
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return uint8_t(v);
}

void fromHsl(const Hsl &c, uint8_t *p)
{
    const float l = c.l, s = c.s, h = c.h;
    if (s == 0.0f) {
        p[kRedByte] = p[kGreenByte] = p[kBlueByte] = byteOf(l);
        return;
    }
    const float m1 = l <= 0.5f ? l * (1.0f - s) : l - s * (1.0f - l);
    const float m2 = 2.0f * l - m1;
    const float d = m2 - m1;
    float r, g, b;
    if (h < 0.0f) {
        r = m2; g = m1; b = m1 - h * d;
    } else if (h < 1.0f) {
        r = m2; g = m1 + h * d; b = m1;
    } else if (h < 2.0f) {
        r = m1 - (h - 2.0f) * d; g = m2; b = m1;
    } else if (h < 3.0f) {
        r = m1; g = m2; b = m1 + (h - 2.0f) * d;
    } else if (h < 4.0f) {
        r = m1; g = m1 - (h - 4.0f) * d; b = m2;
    } else {
        r = m1 + (h - 4.0f) * d; g = m1; b = m2;
    }
    p[kRedByte] = byteOf(r);
    p[kGreenByte] = byteOf(g);
    p[kBlueByte] = byteOf(b);
}

} // namespace

Hsl hslOfBytes(uint8_t red, uint8_t green, uint8_t blue)
{
    return toHsl(float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f).hsl;
}

void colorizeRow(uint8_t *pixels, int count, const ColorizeTarget &t)
{
    for (int x = 0; x < count; ++x) {
        uint8_t *p = pixels + 4 * x;
        PixelHsl px = toHsl(float(p[kRedByte]) / 255.0f, float(p[kGreenByte]) / 255.0f,
                            float(p[kBlueByte]) / 255.0f);
        if (!px.grey && t.applySaturation)
            px.hsl.s = t.colour.s;
        if (!px.grey && t.applyHue)
            px.hsl.h = t.colour.h;
        if (t.applyLuminance)
            px.hsl.l = t.colour.l;
        fromHsl(px.hsl, p);
    }
}
