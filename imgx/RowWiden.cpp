/*
 * Widens BGR888 rows to Format_RGB32 words. widenRow24 chooses, on its first call, an AVX-512 VBMI
 * path where the build and the processor allow it, and the byte loop otherwise. The vector path
 * converts whole groups of sixteen pixels and hands the rest of the row to the byte loop.
 * widenBgr888 runs widenRow24 over every row into a newly allocated picture.
 */
#include "imgx/RowWiden.h"

#include <array>
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace imgx {

namespace {

void widenRowPlain(const uint8_t *src, uint32_t *dst, int width)
{
    // Source bytes come as B, G, R; the word holds R in bits 16-23, G in bits 8-15 and B in bits
    // 0-7 under a 0xFF alpha, which is Format_RGB32's 0xffRRGGBB.
    for (int x = 0; x < width; ++x, src += 3)
        dst[x] = 0xFF000000u | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
}

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && !defined(J9_NO_PIXEL_CLONES) \
    && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
#define J9_WIDEN_VBMI 1
// One byte permutation spreads 48 bytes of BGR to 64 bytes of BGRA, then the alpha bytes are set.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void widenRowVbmi(const uint8_t *src, uint32_t *dst,
                                                                          int width)
{
    alignas(64) static constexpr std::array<uint8_t, 64> kSpread = [] {
        std::array<uint8_t, 64> t{};
        for (int i = 0; i < 64; ++i)
            t[size_t(i)] = i % 4 == 3 ? 0 : uint8_t(i / 4 * 3 + i % 4);
        return t;
    }();
    const __m512i spread = _mm512_load_si512(kSpread.data());
    const __m512i alpha = _mm512_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        // The 48-bit mask loads only sixteen pixels' bytes, and the loop bound keeps them inside
        // the row's 3 x width bytes.
        const __m512i v = _mm512_maskz_loadu_epi8(0xFFFFFFFFFFFFull, src + 3 * qsizetype(x));
        _mm512_storeu_si512(dst + x, _mm512_or_si512(_mm512_permutex2var_epi8(v, spread, v), alpha));
    }
    widenRowPlain(src + 3 * qsizetype(x), dst + x, width - x);
}
#endif

} // namespace

void widenRow24(const uint8_t *src, uint32_t *dst, int width)
{
#ifdef J9_WIDEN_VBMI
    // The static value is worked out on the first call only; later calls just read it.
    static const bool vbmi = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    if (vbmi) {
        widenRowVbmi(src, dst, width);
        return;
    }
#endif
    widenRowPlain(src, dst, width);
}

QImage widenBgr888(const QImage &source)
{
    QImage wide(source.size(), QImage::Format_RGB32);
    // A failed allocation gives a null image, which is returned with no row widened.
    if (wide.isNull())
        return wide;
    for (int y = 0; y < source.height(); ++y)
        widenRow24(source.constScanLine(y), reinterpret_cast<uint32_t *>(wide.scanLine(y)), source.width());
    return wide;
}

} // namespace imgx
