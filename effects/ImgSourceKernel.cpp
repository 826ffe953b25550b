#include "effects/VectorLoops.h"

#include "effects/ImgSource.h"
#include "effects/RowCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The weighted sum of a neighbourhood is taken the same way by the convolution and the matrix:
// neighbours that share a weight are first added up exactly as whole numbers, then each such
// group sum is multiplied by its weight and the products are added in double precision in the
// order in which the weights first appear in the kernel (row by row, left to right). Weights
// count as equal when they compare equal (0.0 and -0.0 are one weight, the first one seen).
// Borders: a neighbour outside the picture is the nearest edge pixel.

namespace isrc {
namespace {

struct WeightGroups {
    std::vector<double> weights;  // in order of first appearance
    std::vector<int> groupOf;     // per kernel position
};

WeightGroups groupWeights(const double *kernel, int count)
{
    WeightGroups g;
    g.groupOf.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        int found = -1;
        for (size_t j = 0; j < g.weights.size() && found < 0; ++j)
            if (g.weights[j] == kernel[i])
                found = int(j);
        if (found < 0) {
            found = int(g.weights.size());
            g.weights.push_back(kernel[i]);
        }
        g.groupOf[size_t(i)] = found;
    }
    return g;
}

bool allFinite(const double *values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

bool colourPair(const PixelView &src, const PixelView &dst)
{
    return src.valid() && dst.valid() && src.bytesPerPixel == 4 && dst.bytesPerPixel == 4
           && src.sameSize(dst) && src.bits != dst.bits;
}

// The three channels in mask order (red 1, green 2, blue 4).
constexpr int kChannelByte[3] = {kRedByte, kGreenByte, kBlueByte};

struct KernelJob {
    const PixelView *src;
    const PixelView *dst;
    int columns;
    int rows;
    WeightGroups groups;
    double k;
    bool convolution;  // source value minus k times the sum, else k times the sum
    int channelMask;
    bool zeroOther;
    bool feedback;
};

// Any kernel size, any weights; also the only path that reads back its own output.
void runGeneral(const KernelJob &job)
{
    const PixelView &src = *job.src;
    const PixelView &dst = *job.dst;
    const int rx = job.columns / 2, ry = job.rows / 2;
    const size_t groups = job.groups.weights.size();
    std::vector<long long> sums(groups);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            uint8_t *out = dst.row(y) + 4 * x;
            const uint8_t *in = src.row(y) + 4 * x;
            for (int c = 0; c < 3; ++c) {
                const int b = kChannelByte[c];
                if (!(job.channelMask & (1 << c))) {
                    out[b] = job.zeroOther ? 0 : in[b];
                    continue;
                }
                std::fill(sums.begin(), sums.end(), 0);
                for (int ky = 0; ky < job.rows; ++ky) {
                    const int yy = std::clamp(y + ky - ry, 0, src.height - 1);
                    for (int kx = 0; kx < job.columns; ++kx) {
                        const int xx = std::clamp(x + kx - rx, 0, src.width - 1);
                        const bool written = job.feedback && (yy < y || (yy == y && xx < x));
                        const PixelView &from = written ? dst : src;
                        sums[size_t(job.groups.groupOf[size_t(ky * job.columns + kx)])] +=
                            from.row(yy)[4 * xx + b];
                    }
                }
                double s = 0.0;
                for (size_t g = 0; g < groups; ++g)
                    s = s + job.groups.weights[g] * double(sums[g]);
                out[b] = clampRoundByte(job.convolution ? double(in[b]) - job.k * s : job.k * s);
            }
            out[kAlphaByte] = in[kAlphaByte];
        }
    }
}

// A 3x3 kernel of the form  b c b / c a c / b c b  needs only three whole-number sums per
// channel: the corners D, the edge neighbours E and the centre A. The weight groups are then
// sums of D, E and A, chosen by bit masks so that the loop has no branch.
struct SymmetricSums {
    int d[3], e[3], a[3];  // -1 selects the sum into group g, 0 leaves it out
    double w[3];
};

bool symmetricForm(const KernelJob &job, SymmetricSums &f)
{
    if (job.columns != 3 || job.rows != 3 || job.feedback || job.groups.weights.size() > 3)
        return false;
    const auto &gof = job.groups.groupOf;
    const int corner = gof[0], edge = gof[1], centre = gof[4];
    if (gof[2] != corner || gof[6] != corner || gof[8] != corner)
        return false;
    if (gof[3] != edge || gof[5] != edge || gof[7] != edge)
        return false;
    for (int g = 0; g < 3; ++g) {
        f.d[g] = corner == g ? -1 : 0;
        f.e[g] = edge == g ? -1 : 0;
        f.a[g] = centre == g ? -1 : 0;
        f.w[g] = g < int(job.groups.weights.size()) ? job.groups.weights[size_t(g)] : 0.0;
    }
    return true;
}

// One row, all four bytes of every pixel (the unwanted ones are put right afterwards).
// up, mid, dn point at pixel -1 of the padded rows. The group sums and the double steps are
// those of the weighted-sum rule above; a group that is not used has weight 0 and sum 0 and so
// adds +0.0, which changes no sum that is not zero and no rounded result.
struct RowSums {
    int d, e, a;
    int g0, g1, g2;
};

inline RowSums rowSums(const uint8_t *up, const uint8_t *mid, const uint8_t *dn, int i,
                       const SymmetricSums &f)
{
    RowSums r;
    r.d = up[i] + up[i + 8] + dn[i] + dn[i + 8];
    r.e = up[i + 4] + dn[i + 4] + mid[i] + mid[i + 8];
    r.a = mid[i + 4];
    r.g0 = (r.d & f.d[0]) + (r.e & f.e[0]) + (r.a & f.a[0]);
    r.g1 = (r.d & f.d[1]) + (r.e & f.e[1]) + (r.a & f.a[1]);
    r.g2 = (r.d & f.d[2]) + (r.e & f.e[2]) + (r.a & f.a[2]);
    return r;
}

inline double groupTotal(const RowSums &r, const SymmetricSums &f)
{
    double s = f.w[0] * double(r.g0) + f.w[1] * double(r.g1);
    return s + f.w[2] * double(r.g2);
}

J9_PIXEL_LOOP
void convolutionRow(const uint8_t *up, const uint8_t *mid, const uint8_t *dn, uint8_t *out,
                    int n, SymmetricSums f, double k)
{
    for (int i = 0; i < n; ++i) {
        const RowSums r = rowSums(up, mid, dn, i, f);
        out[i] = clampRoundByte(double(r.a) - k * groupTotal(r, f));
    }
}

J9_PIXEL_LOOP
void matrixRow(const uint8_t *up, const uint8_t *mid, const uint8_t *dn, uint8_t *out, int n,
               SymmetricSums f, double k)
{
    for (int i = 0; i < n; ++i) {
        const RowSums r = rowSums(up, mid, dn, i, f);
        out[i] = clampRoundByte(k * groupTotal(r, f));
    }
}

std::vector<uint8_t> &scratchRows()
{
    thread_local std::vector<uint8_t> rows;
    return rows;
}

bool runSymmetric(const KernelJob &job, const SymmetricSums &f)
{
    const PixelView &src = *job.src;
    const PixelView &dst = *job.dst;
    RowCache cache;
    if (!cache.init(src, 1, 3, scratchRows()))
        return false;
    // Bytes the row loop computed but must not change: alpha always, unselected channels
    // copied from the source (or zeroed).
    unsigned keepBytes = 0, takeBytes = 1u << kAlphaByte;
    for (int c = 0; c < 3; ++c) {
        if (job.channelMask & (1 << c))
            keepBytes |= 1u << kChannelByte[c];
        else if (!job.zeroOther)
            takeBytes |= 1u << kChannelByte[c];
    }
    const uint32_t keep = byteMaskWord(keepBytes), take = byteMaskWord(takeBytes);
    const int n = 4 * src.width;
    for (int y = 0; y < src.height; ++y) {
        const uint8_t *up = cache.row(y - 1), *mid = cache.row(y), *dn = cache.row(y + 1);
        uint8_t *out = dst.row(y);
        if (job.convolution)
            convolutionRow(up, mid, dn, out, n, f, job.k);
        else
            matrixRow(up, mid, dn, out, n, f, job.k);
        mergePixels(out, mid + 4, src.width, keep, take);
    }
    return true;
}

// When every weight but the centre's is 0, the weighted sum is the centre's product plus zeros
// whatever the neighbours are, so the result depends on the pixel's own value only and one
// 256-entry table per channel, built by the same rule, gives it exactly.
bool centreOnly(const KernelJob &job)
{
    const int centre = (job.rows / 2) * job.columns + job.columns / 2;
    for (size_t i = 0; i < job.groups.groupOf.size(); ++i)
        if (int(i) != centre && job.groups.weights[size_t(job.groups.groupOf[i])] != 0.0)
            return false;
    return !job.feedback;
}

Status runTables(const KernelJob &job)
{
    const int centre = (job.rows / 2) * job.columns + job.columns / 2;
    const int centreGroup = job.groups.groupOf[size_t(centre)];
    uint8_t result[256], same[256], zero[256] = {};
    for (int v = 0; v < 256; ++v) {
        double s = 0.0;
        for (size_t g = 0; g < job.groups.weights.size(); ++g)
            s = s + job.groups.weights[g] * double(int(g) == centreGroup ? v : 0);
        result[v] = clampRoundByte(job.convolution ? double(v) - job.k * s : job.k * s);
        same[v] = uint8_t(v);
    }
    const uint8_t *other = job.zeroOther ? zero : same;
    return applyChannelTables(*job.src, *job.dst, job.channelMask & kRedMask ? result : other,
                              job.channelMask & kGreenMask ? result : other,
                              job.channelMask & kBlueMask ? result : other);
}

Status run(const KernelJob &job)
{
    if (centreOnly(job))
        return runTables(job);
    SymmetricSums f;
    if (symmetricForm(job, f))
        return runSymmetric(job, f) ? Status::Ok : Status::OutOfMemory;
    runGeneral(job);
    return Status::Ok;
}

} // namespace

Status applyConvolutionFilterToRgb(const PixelView &src, const PixelView &dst, int kernelColumns,
                                   int kernelRows, const double *kernel, double k)
{
    if (!colourPair(src, dst) || !kernel || kernelColumns < 1 || kernelRows < 1
        || kernelColumns % 2 == 0 || kernelRows % 2 == 0 || kernelColumns > 255 || kernelRows > 255)
        return Status::BadArgument;
    if (!allFinite(kernel, kernelColumns * kernelRows) || !std::isfinite(k))
        return Status::BadArgument;
    const KernelJob job{&src, &dst, kernelColumns, kernelRows,
                        groupWeights(kernel, kernelColumns * kernelRows),
                        k, true, kAllChannels, false, false};
    return run(job);
}

Status applyMatrixToRgb(const PixelView &src, const PixelView &dst, int channelMask,
                        bool zeroOther, bool feedback, double k, const double matrix[9])
{
    if (!colourPair(src, dst) || !matrix || !allFinite(matrix, 9) || !std::isfinite(k))
        return Status::BadArgument;
    const KernelJob job{&src, &dst, 3, 3, groupWeights(matrix, 9), k, false,
                        channelMask & kAllChannels, zeroOther, feedback};
    return run(job);
}

} // namespace isrc
