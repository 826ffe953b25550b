#pragma once
// Included first by the files that hold the per-pixel loops. The build's -O2 vectorises only
// loops whose trip count is a known multiple of the vector width, and the default trapping-math
// keeps a floating-point clamp from becoming a select. Neither setting changes a computed
// value: trapping-math is only about which floating-point exceptions may be raised, and this
// code never looks at them. Contraction stays off, so no multiply-add is fused.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math", "vect-cost-model=dynamic", "fp-contract=off")
#endif
