#pragma once
// The fixed-point Gaussian weights of the blur, w[0] for the centre and w[j] for the distance j
// on either side; w[0] + 2 * (w[1] + ... + w[r]) is exactly 16384.
//
// The kernel reaches r = ceil(3 * sigma) pixels (at most 127). With g(j) = exp(-j*j / (2 sigma^2))
// and the one-sided tail T(j) = g(j) + ... + g(r), summed from the outside in, the total is
// g(0) + 2 T(1). Each tail becomes C(j) = round-half-even(16384 * T(j) / total), and
// w[j] = C(j) - C(j + 1), w[0] = 16384 - 2 C(1). Rounding the tails rather than the single
// weights keeps the sum exact, every weight at least 0 and the kernel symmetric. Trailing zero
// weights are dropped. Empty for a sigma that is not a positive finite number.

#include <cstdint>
#include <vector>

std::vector<uint16_t> gaussianWeights(double sigma);
