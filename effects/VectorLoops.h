#pragma once
// Included first by the files that hold the per-pixel loops.
//
// The build's -O2 vectorises only loops whose trip count is a known multiple of the vector
// width, and the default trapping-math keeps a floating-point clamp from becoming a select.
// Neither setting changes a computed value: trapping-math is only about which floating-point
// exceptions may be raised, and this code never looks at them. Contraction stays off, so no
// multiply-add is ever fused.
//
// J9_PIXEL_LOOP marks a hot loop function: on x86-64 it is built three times (baseline, AVX2,
// AVX-512) and the loader picks the widest the processor has. The clones run the same
// operations in the same order on wider registers; every operation used (integer arithmetic,
// IEEE add, multiply, divide, compare and conversion) gives the same bits at any width, so the
// output does not depend on the machine. Defining J9_NO_PIXEL_CLONES builds the baseline only
// (to test one path on a machine that would pick another).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math", "vect-cost-model=dynamic", "fp-contract=off")
#endif

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) \
    && !defined(J9_NO_PIXEL_CLONES)
#define J9_PIXEL_LOOP __attribute__((target_clones("default", "arch=x86-64-v3", "arch=x86-64-v4")))
#else
#define J9_PIXEL_LOOP
#endif
