/*
 * Reference versions of four area filters, each reading the source through channel and building a
 * new picture from it: mosaic averages blocks, despeckle clamps each value to its neighbours'
 * range, redEye pulls red down inside a rectangle, and dropShadow builds a larger canvas with a
 * blurred shadow under the picture. Each reads only from src, so no result feeds into a later
 * pixel. dropShadow uses gaussianPlane for its blur.
 */
#include "ReferenceFilters.h"

#include <algorithm>
#include <cmath>

namespace ref {

QImage mosaic(const QImage &src, int bx, int by, int channels)
{
    // A 1x1 block returns the picture as it stands, keeping its format and alpha. Every other
    // block size gives Format_RGB32, with alpha dropped.
    if (bx == 1 && by == 1)
        return src;
    // Both sides are cropped to whole blocks. For example, 320x240 with 7x7 blocks gives 315x238,
    // and a side shorter than its block gives 0.
    const int width = src.width() - src.width() % bx, height = src.height() - src.height() % by;
    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.setPixel(x, y, qRgb(channel(src, x, y, 0), channel(src, x, y, 1), channel(src, x, y, 2)));
    // Channels whose bit in channels is clear (1 red, 2 green, 4 blue) keep the colours copied
    // above.
    for (int top = 0; top < height; top += by)
        for (int left = 0; left < width; left += bx)
            for (int c = 0; c < 3; ++c) {
                if (!(channels & (1 << c)))
                    continue;
                double acc = 0;
                for (int y = top; y < top + by; ++y) {
                    int rowSum = 0;
                    for (int x = left; x < left + bx; ++x)
                        rowSum += channel(src, x, y, c);
                    // The accumulator adds each row's mean and is rounded after every row, with
                    // halves going to even under the default rounding mode. Rows averaging 2.5,
                    // 0.5, 2.5 and 0.5 give 2, 2, 4, 4 and a value of 1, where the plain block
                    // mean of 1.5 would round to 2.
                    acc = std::nearbyint(acc + double(rowSum) / bx);
                }
                const int value = int(std::nearbyint(acc / by));
                for (int y = top; y < top + by; ++y)
                    for (int x = left; x < left + bx; ++x)
                        setChannel(out, x, y, c, value);
            }
    return out;
}

QImage despeckle(const QImage &src)
{
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                // lo and hi span the eight neighbours only, with edges repeating the border pixel.
                // So a lone spike of 255 among values of 20 becomes 20, while a pixel already
                // inside its neighbours' range stays as it is.
                int lo = 255, hi = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (dx == 0 && dy == 0)
                            continue;
                        const int v = channel(src, std::clamp(x + dx, 0, src.width() - 1),
                                              std::clamp(y + dy, 0, src.height() - 1), c);
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                setChannel(out, x, y, c, std::clamp(channel(src, x, y, c), lo, hi));
            }
    return out;
}

QImage redEye(const QImage &src, int x1, int y1, int x2, int y2, int saturation, int range)
{
    QImage out = src.copy();
    // The corners may come in either order. The rectangle is half-open, running from the smaller
    // coordinate up to but not including the larger, and it is cut to the picture.
    for (int y = std::max(0, std::min(y1, y2)); y < std::min(src.height(), std::max(y1, y2)); ++y)
        for (int x = std::max(0, std::min(x1, x2)); x < std::min(src.width(), std::max(x1, x2)); ++x) {
            const int r = channel(src, x, y, 0), g = channel(src, x, y, 1), b = channel(src, x, y, 2);
            const int lowest = std::min(g, b);
            const bool redMost = r > g && r > b;
            // Both tests stay in whole numbers. For r 200, g 40, b 50, saturated holds for
            // saturation up to 80, and nearRed needs range 7 or more (10 × 100 <= range × 160).
            // Red then becomes 45, the rounded mean of green and blue.
            const bool saturated = (r - lowest) * 100 >= saturation * r;
            const bool nearRed = std::abs(g - b) * 100 <= range * (r - lowest);
            if (redMost && saturated && nearRed)
                setChannel(out, x, y, 0, int(std::nearbyint((g + b) / 2.0)));
        }
    return out;
}

QImage dropShadow(const QImage &src, int offsetX, int offsetY, uint32_t bgr, int opacity,
                  int blurLevel)
{
    if (offsetX == 0 && offsetY == 0)
        return src;
    // The margin leaves room for the blur: a level of 0 or less gives 0, up to 10 gives 3, up to
    // 100 gives 5, and above that 7. On each axis the margin sits after the shadow for a positive
    // offset and before it for a negative one.
    const int m = blurLevel <= 0 ? 0 : blurLevel <= 10 ? 3 : blurLevel <= 100 ? 5 : 7;
    const int width = src.width() + std::abs(offsetX) + m, height = src.height() + std::abs(offsetY) + m;
    // px, py place the picture and sx, sy the shadow. For example, offset -10 with margin 3 puts
    // the picture at 13 and the shadow at 3, on a canvas 13 wider than the source.
    const int px = offsetX >= 0 ? 0 : m - offsetX, py = offsetY >= 0 ? 0 : m - offsetY;
    const int sx = offsetX >= 0 ? offsetX : m, sy = offsetY >= 0 ? offsetY : m;
    const double op = opacity / 255.0;
    auto inside = [&](int x, int y, int left, int top) {
        return x >= left && x < left + src.width() && y >= top && y < top + src.height();
    };
    std::vector<int> shadow(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inside(x, y, sx, sy))
                shadow[size_t(y * width + x)] = roundByte(channel(src, x - sx, y - sy, 3) * op);
    if (blurLevel != 0)
        shadow = gaussianPlane(shadow, width, height, blurLevel / 100.0 * 2 + 0.5);
    // bgr holds red in its low byte and blue in its third byte.
    const int colour[3] = {int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)};
    QImage out(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool onPicture = inside(x, y, px, py);
            const int a = onPicture ? channel(src, x - px, y - py, 3) : 0;
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                const int top = onPicture ? channel(src, x - px, y - py, c) : 0;
                // Inside the picture, its colour is laid over the shadow colour by its own alpha.
                // Outside, the pixel holds the shadow colour, even where its alpha ends up 0.
                rgb[c] = onPicture ? int(std::nearbyint((top * a + colour[c] * (255 - a)) / 255.0)) : colour[c];
            }
            const int s = shadow[size_t(y * width + x)];
            // Alpha combines picture and shadow as one layer over the other. A picture alpha of 0
            // with shadow 63 gives 63, and a picture alpha of 255 gives 255 whatever the shadow.
            const int alpha = 255 - int(std::nearbyint((255 - a) * (255 - s) / 255.0));
            out.setPixel(x, y, qRgba(rgb[0], rgb[1], rgb[2], alpha));
        }
    return out;
}

} // namespace ref
