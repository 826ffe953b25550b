#include "effects/VectorLoops.h"

#include "effects/ImgSource.h"
#include "effects/RowCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace isrc {
namespace {

// The part of a top picture placed at (x, y) that lies on the bottom one.
struct Overlap {
    int left = 0, top = 0;      // in the bottom picture
    int fromX = 0, fromY = 0;   // in the top picture
    int width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

Overlap overlap(const PixelView &bottom, const PixelView &top, int x, int y)
{
    const long long left = std::max(x, 0), upper = std::max(y, 0);
    const long long width = std::min<long long>((long long)x + top.width, bottom.width) - left;
    const long long height = std::min<long long>((long long)y + top.height, bottom.height) - upper;
    if (width <= 0 || height <= 0)
        return {};
    return {int(left), int(upper), int(left - x), int(upper - y), int(width), int(height)};
}

// Nearest whole number of a / 255 for 0 <= a; 255 is odd, so there is never a tie.
inline int divide255(int a) { return (a + 127) / 255; }

J9_PIXEL_LOOP
void fillRow(uint8_t *p, int pixels, uint32_t keep, uint32_t colour)
{
    for (int x = 0; x < pixels; ++x) {
        uint32_t v;
        std::memcpy(&v, p + 4 * x, 4);
        v = (v & keep) | colour;
        std::memcpy(p + 4 * x, &v, 4);
    }
}

// Every byte of the row blended by its pixel's alpha (spread over the pixel's four bytes in
// lanes); the caller puts the fourth bytes back.
J9_PIXEL_LOOP
void blendBytes(uint8_t *b, const uint8_t *t, const uint8_t *a, uint8_t *lanes, int pixels)
{
    for (int x = 0; x < pixels; ++x) {
        const uint32_t spread = uint32_t(a[x]) * 0x01010101u;
        std::memcpy(lanes + 4 * x, &spread, 4);
    }
    for (int i = 0; i < 4 * pixels; ++i) {
        const int alpha = lanes[i];
        lanes[i] = uint8_t(divide255(t[i] * alpha + b[i] * (255 - alpha)));
    }
}

std::vector<uint8_t> &blendLanes()
{
    thread_local std::vector<uint8_t> lanes;
    return lanes;
}

J9_PIXEL_LOOP
void mixRow(uint8_t *b, const uint8_t *t, int n, double opacity, double rest)
{
    for (int i = 0; i < n; ++i)
        b[i] = clampRoundByte(double(t[i]) * opacity + double(b[i]) * rest);
}

J9_PIXEL_LOOP
void uniteRow(uint8_t *b, const uint8_t *t, int n)
{
    for (int i = 0; i < n; ++i)
        b[i] = uint8_t(255 - divide255((255 - t[i]) * (255 - b[i])));
}

} // namespace

QString errorText(Status status)
{
    switch (status) {
    case Status::Ok:
        return QStringLiteral("No error");
    case Status::BadArgument:
        return QStringLiteral("Invalid argument to an imaging function");
    case Status::OutOfMemory:
        return QStringLiteral("Out Of Memory");
    case Status::UnsupportedMode:
        return QStringLiteral("Unsupported overlay mode");
    }
    return QStringLiteral("Unknown error");
}

Status cropImage(const PixelView &src, const PixelView &dst, int left, int top)
{
    if (!src.valid() || !dst.valid() || src.bytesPerPixel != dst.bytesPerPixel || left < 0
        || top < 0 || (long long)left + dst.width > src.width || (long long)top + dst.height > src.height)
        return Status::BadArgument;
    const size_t bytes = size_t(dst.width) * size_t(dst.bytesPerPixel);
    for (int y = 0; y < dst.height; ++y)
        std::memmove(dst.row(y), src.row(top + y) + size_t(left) * size_t(src.bytesPerPixel), bytes);
    return Status::Ok;
}

// Only the colour bytes are set; the fourth byte of each pixel stays.
Status fillRgbSolidRect(const PixelView &buffer, int left, int top, int width, int height,
                        uint32_t bgrColor)
{
    if (!buffer.valid() || buffer.bytesPerPixel != 4 || width < 0 || height < 0)
        return Status::BadArgument;
    const int x0 = std::clamp(left, 0, buffer.width);
    const int y0 = std::clamp(top, 0, buffer.height);
    const int x1 = int(std::clamp<long long>((long long)left + width, x0, buffer.width));
    const int y1 = int(std::clamp<long long>((long long)top + height, y0, buffer.height));
    uint8_t bytes[4] = {0, 0, 0, 0};
    bytes[kRedByte] = uint8_t(bgrColor);
    bytes[kGreenByte] = uint8_t(bgrColor >> 8);
    bytes[kBlueByte] = uint8_t(bgrColor >> 16);
    uint32_t colour;
    std::memcpy(&colour, bytes, 4);
    const uint32_t keep = byteMaskWord(1u << kAlphaByte);
    for (int y = y0; y < y1; ++y)
        fillRow(buffer.row(y) + 4 * x0, x1 - x0, keep, colour);
    return Status::Ok;
}

// Each colour byte becomes (top * a + bottom * (255 - a)) / 255 to the nearest whole number;
// the bottom's fourth byte stays.
Status alphaBlendRgb(const PixelView &bottom, const PixelView &top, const PixelView &topAlpha,
                     int x, int y)
{
    if (!bottom.valid() || !top.valid() || !topAlpha.valid() || bottom.bytesPerPixel != 4
        || top.bytesPerPixel != 4 || topAlpha.bytesPerPixel != 1 || !top.sameSize(topAlpha))
        return Status::BadArgument;
    const Overlap o = overlap(bottom, top, x, y);
    uint8_t *lanes = growScratch(blendLanes(), size_t(o.width) * 4);
    if (!lanes)
        return Status::OutOfMemory;
    const uint32_t alphaByte = byteMaskWord(1u << kAlphaByte);
    for (int row = 0; row < o.height; ++row) {
        uint8_t *b = bottom.row(o.top + row) + 4 * o.left;
        blendBytes(b, top.row(o.fromY + row) + 4 * o.fromX, topAlpha.row(o.fromY + row) + o.fromX,
                   lanes, o.width);
        mergePixels(lanes, b, o.width, ~alphaByte, alphaByte);
        std::memcpy(b, lanes, size_t(o.width) * 4);
    }
    return Status::Ok;
}

// Every byte of the overlapping pixels. Mode 0: top * opacity + bottom * (1 - opacity) in
// double precision, rounded half to even. Mode 5 unites two masks as coverages do:
// 255 - (255 - top) * (255 - bottom) / 255 to the nearest whole number, so either mask's
// full cover stays full and a 0 leaves the other mask's value.
Status overlayImage(const PixelView &bottom, const PixelView &top, int x, int y, double opacity,
                    int mode)
{
    if (!bottom.valid() || !top.valid() || bottom.bytesPerPixel != top.bytesPerPixel)
        return Status::BadArgument;
    if (mode != kOverlayMix && mode != kOverlayMergeMasks)
        return Status::UnsupportedMode;
    if (mode == kOverlayMix && !(opacity >= 0.0 && opacity <= 1.0))
        return Status::BadArgument;
    const Overlap o = overlap(bottom, top, x, y);
    const int bpp = bottom.bytesPerPixel;
    const double rest = 1.0 - opacity;
    for (int row = 0; row < o.height; ++row) {
        uint8_t *b = bottom.row(o.top + row) + bpp * o.left;
        const uint8_t *t = top.row(o.fromY + row) + bpp * o.fromX;
        const int n = o.width * bpp;
        if (mode == kOverlayMix)
            mixRow(b, t, n, opacity, rest);
        else
            uniteRow(b, t, n);
    }
    return Status::Ok;
}

} // namespace isrc
