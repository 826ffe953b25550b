/*
 * Computes the one-sided fixed-point Gaussian weights that the separable blur applies across each
 * row and then down each column.
 */
#include "effects/GaussianWeights.h"

#include <cmath>

std::vector<uint16_t> gaussianWeights(double sigma)
{
    if (!std::isfinite(sigma) || sigma <= 0.0)
        return {};
    constexpr int kMaxRadius = 127;
    const double reach = std::ceil(3.0 * sigma);
    const int r = reach > double(kMaxRadius) ? kMaxRadius : int(reach);
    // Both arrays carry an extra zero at r + 1, so w[r] = c[r] - c[r + 1] needs no special case.
    std::vector<double> tail(size_t(r) + 2, 0.0);
    for (int j = r; j >= 1; --j)
        tail[size_t(j)] = tail[size_t(j) + 1] + std::exp(-double(j * j) / (2.0 * sigma * sigma));
    const double total = 1.0 + 2.0 * tail[1];  // g(0) is 1
    std::vector<long> c(size_t(r) + 2, 0);
    for (int j = r; j >= 1; --j)
        c[size_t(j)] = std::lround(std::nearbyint(16384.0 * tail[size_t(j)] / total));
    std::vector<uint16_t> w(size_t(r) + 1);
    w[0] = uint16_t(16384 - 2 * c[1]);
    for (int j = 1; j <= r; ++j)
        w[size_t(j)] = uint16_t(c[size_t(j)] - c[size_t(j) + 1]);
    // For example, sigma 0.1 gives r = 1 and c[1] = 0, so {16384, 0} is trimmed to {16384}; the
    // centre weight always stays.
    while (w.size() > 1 && w.back() == 0)
        w.pop_back();
    return w;
}
