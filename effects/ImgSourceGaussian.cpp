#include "effects/VectorLoops.h"

#include "effects/GaussianWeights.h"
#include "effects/ImgSource.h"
#include "effects/RowCache.h"

#include <algorithm>
#include <cmath>

// The blur is separable and fixed-point (see GaussianWeights.h for the weights, which sum to
// exactly 16384). Each byte of a pixel is blurred on its own; outside the picture the nearest
// edge pixel repeats.
//  1. Across: H = sum of w(j) * p(x + j); it is kept as (H + 32) >> 6, the value in 1/256 steps.
//  2. Down: V = sum of w(j) * H'(y + j); the result byte is (V + 2^21) >> 22.
// Both shifts round halves up; the sums cannot overflow 32 bits. A picture of one value keeps
// that value exactly.

namespace isrc {
namespace {

struct BlurBuffers {
    std::vector<uint8_t> padded;
    std::vector<uint16_t> across;  // all rows after the first pass
    std::vector<uint32_t> sums;
};

BlurBuffers &buffers()
{
    thread_local BlurBuffers b;
    return b;
}

// p points at pixel -r of a padded row; step is the bytes a pixel.
J9_PIXEL_LOOP
void acrossRow(const uint8_t *p, uint16_t *out, uint32_t *acc, int n, int step,
               const std::vector<uint16_t> &w)
{
    const int r = int(w.size()) - 1;
    const uint8_t *centre = p + r * step;
    const uint32_t w0 = w[0];
    for (int i = 0; i < n; ++i)
        acc[i] = w0 * centre[i];
    for (int j = 1; j <= r; ++j) {
        const uint32_t wj = w[size_t(j)];
        const uint8_t *left = centre - j * step, *right = centre + j * step;
        for (int i = 0; i < n; ++i)
            acc[i] += wj * uint32_t(left[i] + right[i]);
    }
    for (int i = 0; i < n; ++i)
        out[i] = uint16_t((acc[i] + 32) >> 6);
}

J9_PIXEL_LOOP
void downRow(const uint16_t *across, int height, int y, uint8_t *out, uint32_t *acc, int n,
             const std::vector<uint16_t> &w)
{
    const int r = int(w.size()) - 1;
    const uint16_t *c = across + size_t(y) * size_t(n);
    const uint32_t w0 = w[0];
    for (int i = 0; i < n; ++i)
        acc[i] = w0 * uint32_t(c[i]);
    for (int j = 1; j <= r; ++j) {
        const uint32_t wj = w[size_t(j)];
        const uint16_t *up = across + size_t(std::max(y - j, 0)) * size_t(n);
        const uint16_t *dn = across + size_t(std::min(y + j, height - 1)) * size_t(n);
        for (int i = 0; i < n; ++i)
            acc[i] += wj * uint32_t(up[i]) + wj * uint32_t(dn[i]);
    }
    for (int i = 0; i < n; ++i)
        out[i] = uint8_t((acc[i] + (1u << 21)) >> 22);
}

} // namespace

Status gaussianBlurImage(const PixelView &src, const PixelView &dst, double sigma)
{
    if (!src.valid() || !dst.valid() || !src.sameSize(dst) || src.bytesPerPixel != dst.bytesPerPixel)
        return Status::BadArgument;
    const std::vector<uint16_t> w = gaussianWeights(sigma);
    if (w.empty())
        return Status::BadArgument;
    BlurBuffers &b = buffers();
    const int n = src.width * src.bytesPerPixel;
    RowCache cache;
    uint16_t *across = growScratch(b.across, size_t(n) * size_t(src.height));
    uint32_t *acc = growScratch(b.sums, size_t(n));
    if (!across || !acc || !cache.init(src, int(w.size()) - 1, 1, b.padded))
        return Status::OutOfMemory;
    for (int y = 0; y < src.height; ++y)
        acrossRow(cache.row(y), across + size_t(y) * size_t(n), acc, n, src.bytesPerPixel, w);
    for (int y = 0; y < src.height; ++y)
        downRow(across, src.height, y, dst.row(y), acc, n, w);
    return Status::Ok;
}

} // namespace isrc
