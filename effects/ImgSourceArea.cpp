#include "effects/VectorLoops.h"

#include "effects/ImgSource.h"
#include "effects/RowCache.h"

#include <algorithm>

// Neighbourhood operations on the colour bytes. Outside the picture the nearest edge pixel
// repeats; the neighbourhood is always read from the picture as it was before the call.

namespace isrc {
namespace {

std::vector<uint8_t> &scratchRows()
{
    thread_local std::vector<uint8_t> rows;
    return rows;
}

// up, mid, dn point at pixel -1 of padded rows; n bytes (all four of each pixel).
J9_PIXEL_LOOP
void sharpenRow(const uint8_t *up, const uint8_t *mid, const uint8_t *dn, uint8_t *out, int n,
                int level)
{
    for (int i = 0; i < n; ++i) {
        const int around = up[i] + up[i + 4] + up[i + 8] + mid[i] + mid[i + 8] + dn[i]
                           + dn[i + 4] + dn[i + 8];
        const int c = mid[i + 4];
        // The quotient is exact at every half, so rounding it is rounding the true fraction.
        out[i] = clampRoundByte(double(c) + double(level * (8 * c - around)) / 800.0);
    }
}

J9_PIXEL_LOOP
void despeckleRow(const uint8_t *up, const uint8_t *mid, const uint8_t *dn, uint8_t *out, int n)
{
    for (int i = 0; i < n; ++i) {
        uint8_t lo = std::min(std::min(std::min(up[i], up[i + 4]), std::min(up[i + 8], mid[i])),
                              std::min(std::min(mid[i + 8], dn[i]), std::min(dn[i + 4], dn[i + 8])));
        uint8_t hi = std::max(std::max(std::max(up[i], up[i + 4]), std::max(up[i + 8], mid[i])),
                              std::max(std::max(mid[i + 8], dn[i]), std::max(dn[i + 4], dn[i + 8])));
        const uint8_t c = mid[i + 4];
        out[i] = c < lo ? lo : (c > hi ? hi : c);
    }
}

template <typename RowFn>
Status eachRow(const PixelView &src, const PixelView &dst, RowFn rowFn)
{
    RowCache cache;
    if (!cache.init(src, 1, 3, scratchRows()))
        return Status::OutOfMemory;
    const uint32_t keep = byteMaskWord(~(1u << kAlphaByte) & 15u), take = ~keep;
    for (int y = 0; y < src.height; ++y) {
        const uint8_t *up = cache.row(y - 1), *mid = cache.row(y), *dn = cache.row(y + 1);
        uint8_t *out = dst.row(y);
        rowFn(up, mid, dn, out, 4 * src.width);
        mergePixels(out, mid + 4, src.width, keep, take);
    }
    return Status::Ok;
}

// A pixel is a red eye when red is its largest channel by more than green and blue, its
// saturation (red - min(green, blue)) / red is at least saturationLevel percent, and its hue
// lies within colorRange percent of 60 degrees of pure red: |green - blue| * 100 <=
// colorRange * (red - min(green, blue)). Its red becomes (green + blue) / 2, a half to even.
inline void redEyePixel(uint8_t *p, int saturationLevel, int colorRange)
{
    const int r = p[kRedByte], g = p[kGreenByte], b = p[kBlueByte];
    const int lo = std::min(g, b);
    const int spread = g > b ? g - b : b - g;
    if (r > g && r > b && (r - lo) * 100 >= saturationLevel * r
        && spread * 100 <= colorRange * (r - lo)) {
        const int sum = g + b, half = sum >> 1;
        p[kRedByte] = uint8_t(half + ((sum & 1) & (half & 1)));
    }
}

} // namespace

// Unsharp masking against the mean of the eight neighbours: c + level / 100 * (c - mean), that
// is c + level * (8c - sum of neighbours) / 800, rounded half to even and limited to 0..255.
Status sharpenRgb(const PixelView &src, const PixelView &dst, int level)
{
    if (!src.valid() || !dst.valid() || !src.sameSize(dst) || src.bytesPerPixel != 4
        || dst.bytesPerPixel != 4 || level < 1 || level > 100)
        return Status::BadArgument;
    return eachRow(src, dst, [level](const uint8_t *up, const uint8_t *mid, const uint8_t *dn,
                                     uint8_t *out, int n) { sharpenRow(up, mid, dn, out, n, level); });
}

// A colour byte above the largest of its eight neighbours is lowered to it, one below the
// smallest is raised to it; everything else stays.
Status despeckleRgb(const PixelView &buffer)
{
    if (!buffer.valid() || buffer.bytesPerPixel != 4)
        return Status::BadArgument;
    return eachRow(buffer, buffer, despeckleRow);
}

// The rectangle is normalised (corners in either order) and clipped to the picture; x2 and y2
// are the first column and row outside it.
Status applyRedEyeFilter(const PixelView &buffer, int x1, int y1, int x2, int y2,
                         int saturationLevel, int colorRange)
{
    if (!buffer.valid() || buffer.bytesPerPixel != 4 || saturationLevel < 0
        || saturationLevel > 100 || colorRange < 0 || colorRange > 100)
        return Status::BadArgument;
    const int left = std::clamp(std::min(x1, x2), 0, buffer.width);
    const int right = std::clamp(std::max(x1, x2), 0, buffer.width);
    const int top = std::clamp(std::min(y1, y2), 0, buffer.height);
    const int bottom = std::clamp(std::max(y1, y2), 0, buffer.height);
    for (int y = top; y < bottom; ++y) {
        uint8_t *p = buffer.row(y) + 4 * left;
        for (int x = left; x < right; ++x, p += 4)
            redEyePixel(p, saturationLevel, colorRange);
    }
    return Status::Ok;
}

} // namespace isrc
