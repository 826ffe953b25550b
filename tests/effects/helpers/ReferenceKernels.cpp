/*
 * Reference pixel access, rounding and the kernel operations under the blur-type filters, all
 * worked one channel at a time. convolution and matrix both gather weighted neighbour sums through
 * groupedSum. convolution subtracts k times the sum from the pixel, while matrix replaces masked
 * channels with k times the sum and can read pixels it has already written. gaussianWeights builds
 * integer weights summing to 16384, which gaussianPlane applies in two passes, and gaussian runs
 * that over all four planes. blur, soften, intensify, vibration and edgeDetection only pick the
 * weights and scales for these.
 */
#include "ReferenceFilters.h"

#include <algorithm>
#include <cmath>

namespace ref {

int channel(const QImage &img, int x, int y, int c)
{
    const QRgb p = img.pixel(x, y);
    switch (c) {
    case 0: return qRed(p);
    case 1: return qGreen(p);
    case 2: return qBlue(p);
    // Format_RGB32 reads as alpha 255 here, so callers see an opaque picture whatever the fourth
    // byte holds.
    default: return img.format() == QImage::Format_RGB32 ? 255 : qAlpha(p);
    }
}

void setChannel(QImage &img, int x, int y, int c, int value)
{
    const QRgb p = img.pixel(x, y);
    // The other three channels are read back and written with the new one, so each call changes
    // only channel c.
    int v[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
    v[c] = value;
    img.setPixel(x, y, qRgba(v[0], v[1], v[2], v[3]));
}

int roundByte(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

namespace {

// Weights that compare equal form a group; each group's pixels are summed as whole numbers and
// the group sums, times their weights, are added in the order the weights first appear.
double groupedSum(const QImage &from, const QImage &written, int x, int y, int c,
                  const std::vector<double> &kernel, int columns, int rows, bool feedback)
{
    std::vector<double> weights;
    std::vector<long long> sums;
    for (int ky = 0; ky < rows; ++ky) {
        for (int kx = 0; kx < columns; ++kx) {
            const double w = kernel[size_t(ky * columns + kx)];
            size_t g = 0;
            // Weights are grouped by exact equality. The blur kernel {b,c,b,c,a,c,b,c,b} gives the
            // groups b, c, a in that order, while Soften 50, where a and c are both 0, gives only
            // two groups.
            while (g < weights.size() && !(weights[g] == w))
                ++g;
            if (g == weights.size()) {
                weights.push_back(w);
                sums.push_back(0);
            }
            // The kernel is centred at columns / 2, rows / 2, and positions past an edge repeat
            // the border pixel.
            const int xx = std::clamp(x + kx - columns / 2, 0, from.width() - 1);
            const int yy = std::clamp(y + ky - rows / 2, 0, from.height() - 1);
            // With feedback on, pixels earlier in raster order are read from the output, already
            // filtered. Later pixels and the pixel itself come from the source.
            const bool done = feedback && (yy < y || (yy == y && xx < x));
            sums[g] += channel(done ? written : from, xx, yy, c);
        }
    }
    double s = 0.0;
    for (size_t g = 0; g < weights.size(); ++g)
        s = s + weights[g] * double(sums[g]);
    return s;
}

std::vector<int> planeOf(const QImage &img, int c)
{
    std::vector<int> plane;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            plane.push_back(channel(img, x, y, c));
    return plane;
}

} // namespace

QImage convolution(const QImage &src, const std::vector<double> &kernel, int columns, int rows,
                   double k)
{
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                // Feedback is off, so out is never read and every sum comes from the source. Alpha
                // keeps its copied value.
                const double s = groupedSum(src, out, x, y, c, kernel, columns, rows, false);
                setChannel(out, x, y, c, roundByte(double(channel(src, x, y, c)) - k * s));
            }
    return out;
}

QImage matrix(const QImage &src, const std::vector<double> &weights, double k, int channelMask,
              bool zeroOther, bool feedback)
{
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                int v = channel(src, x, y, c);
                // Channels with their bit set in channelMask (1 red, 2 green, 4 blue) get the
                // rounded weighted sum. The rest keep their value, or become 0 when zeroOther is
                // set.
                if (channelMask & (1 << c))
                    v = roundByte(k * groupedSum(src, out, x, y, c, weights, 3, 3, feedback));
                else if (zeroOther)
                    v = 0;
                setChannel(out, x, y, c, v);
            }
    return out;
}

std::vector<int> gaussianWeights(double sigma)
{
    // The radius covers three sigma and is capped at 127; sigma 0.52 gives 2.
    const int r = int(std::min(std::ceil(3.0 * sigma), 127.0));
    std::vector<double> tail(size_t(r) + 2, 0.0);
    for (int j = r; j >= 1; --j)
        tail[size_t(j)] = tail[size_t(j) + 1] + std::exp(-double(j * j) / (2.0 * sigma * sigma));
    const double total = 1.0 + 2.0 * tail[1];
    std::vector<int> cut(size_t(r) + 2, 0);
    for (int j = 1; j <= r; ++j)
        cut[size_t(j)] = int(std::nearbyint(16384.0 * tail[size_t(j)] / total));
    std::vector<int> w{16384 - 2 * cut[1]};
    for (int j = 1; j <= r; ++j)
        w.push_back(cut[size_t(j)] - cut[size_t(j) + 1]);
    // Zero weights at the far end are dropped, but the centre always stays, so sigma 0 gives
    // {16384}.
    while (w.size() > 1 && w.back() == 0)
        w.pop_back();
    return w;
}

std::vector<int> gaussianPlane(const std::vector<int> &plane, int width, int height, double sigma)
{
    const std::vector<int> w = gaussianWeights(sigma);
    const int r = int(w.size()) - 1;
    auto at = [&](const std::vector<int> &p, int x, int y) {
        // Coordinates past an edge repeat the border value.
        return p[size_t(std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1))];
    };
    std::vector<int> across(plane.size()), out(plane.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            long long sum = 0;
            for (int j = -r; j <= r; ++j)
                sum += (long long)w[size_t(std::abs(j))] * at(plane, x + j, y);
            // The horizontal pass keeps eight extra bits. Weights summing to 16384, divided by 64,
            // leave values times 256, rounded half up.
            across[size_t(y * width + x)] = int((sum + 32) / 64);
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            long long sum = 0;
            for (int j = -r; j <= r; ++j)
                sum += (long long)w[size_t(std::abs(j))] * at(across, x, y + j);
            // The vertical pass divides by 2^22, rounding half up, which removes the remaining
            // 16384 × 256. For example, a flat plane of 100 gives 25600 after the horizontal pass
            // and 100 again here.
            out[size_t(y * width + x)] = int((sum + (1 << 21)) / (1 << 22));
        }
    return out;
}

QImage gaussian(const QImage &src, double sigma)
{
    QImage out = src.copy();
    for (int c = 0; c < 4; ++c) {
        const std::vector<int> blurred = gaussianPlane(planeOf(src, c), src.width(), src.height(), sigma);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                if (c < 3 || src.format() == QImage::Format_ARGB32)
                    setChannel(out, x, y, c, blurred[size_t(y * src.width() + x)]);
    }
    return out;
}

QImage blur(const QImage &src, int percent, bool gaussian)
{
    if (percent <= 0)
        return src;
    if (gaussian)
        return ref::gaussian(src, double(percent) / 100.0 * 2.0 + 0.5);
    const double a = 0.3 - 1.3 * percent / 100.0;
    // Centre a, edges c and corners b always sum to 1 (4b + 4c + a). Blur 50 gives a -0.35, b
    // 0.29375 and c 0.04375. Mask 7 covers red, green and blue.
    const double b = 0.25 - a / 8.0, c = -a / 8.0;
    return matrix(src, {b, c, b, c, a, c, b, c, b}, 1.0, 7, false, false);
}

QImage soften(const QImage &src, int percent)
{
    // This is the same kernel shape as blur with another centre weight. Percent 50 leaves a 0, b
    // 0.25 and c 0, which is the mean of the four corners.
    const double a = 0.5 - percent / 100.0;
    const double b = 0.25 - a / 8.0, c = -a / 8.0;
    return matrix(src, {b, c, b, c, a, c, b, c, b}, 1.0, 7, false, false);
}

QImage intensify(const QImage &src, int intensity)
{
    // The identity kernel makes the sum the pixel itself, so the result is v × (1 + intensity /
    // 200). For example, intensity 100 turns 100 into 150 and turns 200 into 300, which clamps to
    // 255.
    return convolution(src, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 3, 3, -(intensity / 200.0));
}

QImage vibration(const QImage &src, int percent)
{
    // The result is v - percent / 100 × (8v minus the eight neighbours), so percent 0 leaves the
    // picture as it is.
    return convolution(src, {-1, -1, -1, -1, 8, -1, -1, -1, -1}, 3, 3, percent / 100.0);
}

QImage edgeDetection(const QImage &src, int percent)
{
    // k starts at 1 for 0% and rises by 0.04 per percent, so it is 3 at 50%. A centre of 110 among
    // 100s then becomes 110 + 3 × 80, which clamps to 255.
    return convolution(src, {1, 1, 1, 1, -8, 1, 1, 1, 1}, 3, 3, percent / 100.0 * 4 + 1);
}

} // namespace ref
