#include "capture/ConvertFrameKernels.h"

#include "platform/capture/YuvTables.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define J9_X86_WIDE 1
#endif

namespace j9conv {

namespace yuv = j9cap::yuv;

namespace {

// Per-group packed chroma offsets of one row, kept between rows to avoid allocations.
struct RowScratch {
    std::vector<uint32_t> packed;
    void prepare(int groups)
    {
        if (int(packed.size()) < groups)
            packed.resize(size_t(groups));
    }
};

// The carried values of the walk.
struct Carry {
    int y = 0, u = 0, v = 0, held = 0;
};

// One odd pixel's four bytes, in the order's own layout.
template <PackedOrder O>
inline void readOdd(const uint8_t *p, Carry &s)
{
    if constexpr (O == PackedOrder::Uyvy) {
        s.v = p[0]; s.y = p[1]; s.u = p[2]; s.held = p[3];
    } else {
        s.y = p[0]; s.v = p[1]; s.held = p[2]; s.u = p[3];
    }
}

// The very last odd pixel of the frame: byte v + 2 is the zero after the frame and byte
// v + 3 lies beyond it, so the value it would feed is kept.
template <PackedOrder O>
inline void readLastOdd(const uint8_t *p, Carry &s)
{
    if constexpr (O == PackedOrder::Uyvy) {
        s.v = p[0]; s.y = p[1]; s.u = 0;
    } else {
        s.y = p[0]; s.v = p[1]; s.held = 0;
    }
}

#if defined(J9_X86_WIDE)
bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Each of eight pairs' offsets repeated for the pair's two pixels; every step stays within
// its 128-bit half.
__attribute__((target("avx2"))) inline __m256i perPixel(__m256i eight)
{
    const __m256i v16 = _mm256_packs_epi32(eight, eight);
    return _mm256_unpacklo_epi16(v16, v16);
}

// Sixteen pixels from their luma (16-bit lanes) and the chroma of their eight pairs (32-bit
// lanes holding U - 128 and V - 128), pixels 0-7 and pairs 0-3 in the low half. The offsets
// come from the fixed-point formulas, equal to the pair table's, and are added to the luma
// with the same saturation as the SSE2 loop's, so the pixels are the same to the bit.
__attribute__((target("avx2"))) inline void sixteenAvx2(__m256i luma, __m256i c, __m256i d, uint32_t *out)
{
    using Lanes = int32_t __attribute__((vector_size(32)));
    Lanes blueLanes, greenLanes, redLanes;
    yuv::fixedOffsetsOf(Lanes(c), Lanes(d), blueLanes, greenLanes, redLanes);
    const __m256i blue = __m256i(blueLanes), green = __m256i(greenLanes), red = __m256i(redLanes);
    const __m256i b = _mm256_packus_epi16(_mm256_add_epi16(luma, perPixel(blue)), luma);
    const __m256i gr = _mm256_packus_epi16(_mm256_add_epi16(luma, perPixel(green)), luma);
    const __m256i r = _mm256_packus_epi16(_mm256_add_epi16(luma, perPixel(red)), luma);
    const __m256i bg = _mm256_unpacklo_epi8(b, gr);
    const __m256i ra = _mm256_unpacklo_epi8(r, _mm256_set1_epi8(char(0xFF)));
    // Each half holds the pixels of its own pairs: lo has pixels 0-3 and 8-11, hi has 4-7
    // and 12-15.
    const __m256i lo = _mm256_unpacklo_epi16(bg, ra);
    const __m256i hi = _mm256_unpackhi_epi16(bg, ra);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
}

// The groups from `from` on, eight at a time, on processors that have AVX2, computing each
// group's offsets from its chroma bytes. Returns the groups done in all.
template <PackedOrder O>
__attribute__((target("avx2"))) int packedGroupsAvx2(const uint8_t *groups, int from, int count, uint32_t *__restrict out)
{
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    const __m256i centre = _mm256_set1_epi32(128);
    int g = from;
    for (; g + 8 <= count; g += 8) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(groups + 4 * g));
        // A YUY2 group is Y V Y U, a UYVY group V Y U Y.
        const __m256i u = O == PackedOrder::Uyvy ? _mm256_and_si256(_mm256_srli_epi32(bytes, 16), lowByte)
                                                 : _mm256_srli_epi32(bytes, 24);
        const __m256i v = O == PackedOrder::Uyvy ? _mm256_and_si256(bytes, lowByte)
                                                 : _mm256_and_si256(_mm256_srli_epi32(bytes, 8), lowByte);
        const __m256i luma = O == PackedOrder::Uyvy ? _mm256_srli_epi16(bytes, 8)
                                                    : _mm256_and_si256(bytes, _mm256_set1_epi16(0x00FF));
        sixteenAvx2(luma, _mm256_sub_epi32(u, centre), _mm256_sub_epi32(v, centre), out + 2 * g);
    }
    return g;
}

// The chroma of eight pairs of a planar run of sixteen pixels, as U - 128 or V - 128: pairs
// 2k and 2k + 1 take sample 2k from the run's start, the sample the walk reads at every
// fourth pixel.
__attribute__((target("avx2"))) inline __m256i planarPairsAvx2(const uint8_t *p)
{
    const uint32_t four = uint32_t(p[0]) | uint32_t(p[2]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[6]) << 24;
    const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi32_si128(int(four)),
                                            _mm_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, -1, -1, -1, -1, -1, -1, -1, -1));
    return _mm256_sub_epi32(_mm256_cvtepu8_epi32(spread), _mm256_set1_epi32(128));
}

// A planar row from pixel `from` on, sixteen pixels at a time. Returns the pixels done in all.
__attribute__((target("avx2"))) int planarRowAvx2(const uint8_t *ys, const uint8_t *uRow, const uint8_t *vRow, int from,
                                                  int w, uint32_t *out)
{
    int x = from;
    for (; x + 16 <= w; x += 16) {
        const __m256i luma = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(ys + x)));
        sixteenAvx2(luma, planarPairsAvx2(uRow + x / 2), planarPairsAvx2(vRow + x / 2), out + x);
    }
    return x;
}

bool hasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vl");
    return has;
}

#define J9_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// GCC 12's AVX-512 headers fill unused pass-through operands with an "undefined" vector,
// which its own flow analysis then reports.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

J9_AVX512 inline __m512i perPixel512(__m512i sixteen)
{
    const __m512i v16 = _mm512_packs_epi32(sixteen, sixteen);
    return _mm512_unpacklo_epi16(v16, v16);
}

// The AVX2 step twice as wide: thirty-two pixels and sixteen pairs, each 128-bit quarter
// holding its own eight pixels and four pairs.
J9_AVX512 inline void thirtyTwoAvx512(__m512i luma, __m512i c, __m512i d, uint32_t *out)
{
    using Lanes = int32_t __attribute__((vector_size(64)));
    Lanes blueLanes, greenLanes, redLanes;
    yuv::fixedOffsetsOf(Lanes(c), Lanes(d), blueLanes, greenLanes, redLanes);
    const __m512i blue = __m512i(blueLanes), green = __m512i(greenLanes), red = __m512i(redLanes);
    const __m512i b = _mm512_packus_epi16(_mm512_add_epi16(luma, perPixel512(blue)), luma);
    const __m512i gr = _mm512_packus_epi16(_mm512_add_epi16(luma, perPixel512(green)), luma);
    const __m512i r = _mm512_packus_epi16(_mm512_add_epi16(luma, perPixel512(red)), luma);
    const __m512i bg = _mm512_unpacklo_epi8(b, gr);
    const __m512i ra = _mm512_unpacklo_epi8(r, _mm512_set1_epi8(char(0xFF)));
    // Quarter q of lo holds pixels 8q .. 8q + 3, of hi pixels 8q + 4 .. 8q + 7.
    const __m512i lo = _mm512_unpacklo_epi16(bg, ra);
    const __m512i hi = _mm512_unpackhi_epi16(bg, ra);
    _mm512_storeu_si512(out, _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), hi));
    _mm512_storeu_si512(out + 16, _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15), hi));
}

template <PackedOrder O>
J9_AVX512 int packedGroupsAvx512(const uint8_t *groups, int count, uint32_t *__restrict out)
{
    const __m512i lowByte = _mm512_set1_epi32(0xFF);
    const __m512i centre = _mm512_set1_epi32(128);
    int g = 0;
    for (; g + 16 <= count; g += 16) {
        const __m512i bytes = _mm512_loadu_si512(groups + 4 * g);
        const __m512i u = O == PackedOrder::Uyvy ? _mm512_and_si512(_mm512_srli_epi32(bytes, 16), lowByte)
                                                 : _mm512_srli_epi32(bytes, 24);
        const __m512i v = O == PackedOrder::Uyvy ? _mm512_and_si512(bytes, lowByte)
                                                 : _mm512_and_si512(_mm512_srli_epi32(bytes, 8), lowByte);
        const __m512i luma = O == PackedOrder::Uyvy ? _mm512_srli_epi16(bytes, 8)
                                                    : _mm512_and_si512(bytes, _mm512_set1_epi16(0x00FF));
        thirtyTwoAvx512(luma, _mm512_sub_epi32(u, centre), _mm512_sub_epi32(v, centre), out + 2 * g);
    }
    return g;
}

// Sixteen pairs of a planar run of thirty-two pixels: samples 0, 2, .. 14 of the run, each
// for four pixels. The masked load leaves sample 15, which the walk never reads, untouched.
J9_AVX512 inline __m512i planarPairsAvx512(const uint8_t *p)
{
    const __m128i samples = _mm_maskz_loadu_epi8(__mmask16(0x7FFF), p);
    const __m128i spread =
        _mm_shuffle_epi8(samples, _mm_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14));
    return _mm512_sub_epi32(_mm512_cvtepu8_epi32(spread), _mm512_set1_epi32(128));
}

J9_AVX512 int planarRowAvx512(const uint8_t *ys, const uint8_t *uRow, const uint8_t *vRow, int w, uint32_t *out)
{
    int x = 0;
    for (; x + 32 <= w; x += 32) {
        const __m512i luma = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(ys + x)));
        thirtyTwoAvx512(luma, planarPairsAvx512(uRow + x / 2), planarPairsAvx512(vRow + x / 2), out + x);
    }
    return x;
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// Pixels 1 .. 2 * groups of a row: each group of four bytes starting at an odd pixel gives
// that pixel and the next one, which share its chroma (V of this pair, U of the next).
// Returns the number of groups done; the rest is left to the pixel loop.
template <PackedOrder O>
int packedGroups(const uint8_t *groups, int count, uint32_t *__restrict out, RowScratch &scratch)
{
    int start = 0;
#if defined(J9_X86_WIDE)
    if (hasAvx512())
        start = packedGroupsAvx512<O>(groups, count, out);
    if (hasAvx2())
        start = packedGroupsAvx2<O>(groups, start, count, out);
#endif
#if defined(__SSE2__)
    const yuv::Tables &t = yuv::tables();
    const int simdGroups = count & ~3;
    if (simdGroups == start)
        return start;
    scratch.prepare(simdGroups - start);
    uint32_t *packed = scratch.packed.data();
    for (int g = start; g < simdGroups; ++g) {
        const uint8_t *p = groups + 4 * g;
        packed[g - start] = O == PackedOrder::Uyvy ? yuv::packedOffsets(t, p[2], p[0]) : yuv::packedOffsets(t, p[3], p[1]);
    }
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i alpha = _mm_set1_epi8(char(0xFF));
    const __m128i tenBits = _mm_set1_epi32(0x3FF);
    const __m128i bias = _mm_set1_epi32(yuv::kPackedBias);
    // One field of four groups' offsets, each repeated for the group's two pixels.
    const auto field = [&](__m128i four, int shift) {
        const __m128i v = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(four, shift), tenBits), bias);
        const __m128i v16 = _mm_packs_epi32(v, v);
        return _mm_unpacklo_epi16(v16, v16);
    };
    for (int g = start; g < simdGroups; g += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(groups + 4 * g));
        const __m128i luma = O == PackedOrder::Uyvy ? _mm_srli_epi16(bytes, 8) : _mm_and_si128(bytes, lowBytes);
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(packed + (g - start)));
        const __m128i b = _mm_packus_epi16(_mm_add_epi16(luma, field(four, 0)), luma);
        const __m128i gr = _mm_packus_epi16(_mm_add_epi16(luma, field(four, 10)), luma);
        const __m128i r = _mm_packus_epi16(_mm_add_epi16(luma, field(four, 20)), luma);
        const __m128i bg = _mm_unpacklo_epi8(b, gr);
        const __m128i ra = _mm_unpacklo_epi8(r, alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * g), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * g + 4), _mm_unpackhi_epi16(bg, ra));
    }
    return simdGroups;
#else
    Q_UNUSED(groups);
    Q_UNUSED(count);
    Q_UNUSED(out);
    Q_UNUSED(scratch);
    return start;
#endif
}

template <PackedOrder O>
void packedWalk(const uint8_t *frame, int w, int h, QImage &image)
{
    const yuv::Tables &t = yuv::tables();
    RowScratch scratch;
    Carry s;
    yuv::Chroma c = yuv::chroma(t, 0, 0);
    for (int i = h - 1; i >= 0; --i) {
        const uint8_t *row = frame + 2 * size_t(i) * size_t(w);
        auto *out = reinterpret_cast<uint32_t *>(image.scanLine(i));
        const bool lastInMemory = i == h - 1 && (w & 1) == 0;
        const int pairLimit = lastInMemory ? w - 2 : w - 1;
        int x = 0;
        if ((w & 1) == 0 && w >= 4) {
            // Pixel 0 takes what the row before left; the groups draw pixels 1 .. 2 * done.
            out[0] = yuv::rgb32(t, s.held, c);
            const int done = packedGroups<O>(row + 2, w / 2 - 1, out + 1, scratch);
            if (done > 0) {
                readOdd<O>(row + 2 + 4 * (done - 1), s);
                c = yuv::chroma(t, s.u, s.v);
                x = 2 * done;
                if (x < pairLimit) {
                    readOdd<O>(row + 2 * (x + 1), s);
                    c = yuv::chroma(t, s.u, s.v);
                    out[x + 1] = yuv::rgb32(t, s.y, c);
                    x += 2;
                }
            }
        }
        for (; x < pairLimit; x += 2) {
            out[x] = yuv::rgb32(t, s.held, c);
            readOdd<O>(row + 2 * (x + 1), s);
            c = yuv::chroma(t, s.u, s.v);
            out[x + 1] = yuv::rgb32(t, s.y, c);
        }
        if (lastInMemory && w >= 2) {
            out[x] = yuv::rgb32(t, s.held, c);
            readLastOdd<O>(row + 2 * (x + 1), s);
            c = yuv::chroma(t, s.u, s.v);
            out[x + 1] = yuv::rgb32(t, s.y, c);
        } else if (x < w) {
            out[x] = yuv::rgb32(t, s.held, c);
        }
    }
}

#if defined(__SSE2__)
// Eight pixels of a planar row, two runs of four that share one chroma pair each: the pair
// table gives each run its three offsets, added to the luma with the same saturation as the
// packed loop, so the pixels equal the table walk's to the bit.
inline void planarEight(const uint8_t *ys, uint32_t first, uint32_t second, uint32_t *out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi8(char(0xFF));
    const __m128i tenBits = _mm_set1_epi32(0x3FF);
    const __m128i bias = _mm_set1_epi32(yuv::kPackedBias);
    const __m128i luma = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(ys)), zero);
    const __m128i four = _mm_set_epi32(int(second), int(second), int(first), int(first));
    const auto field = [&](int shift) {
        const __m128i v = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(four, shift), tenBits), bias);
        const __m128i v16 = _mm_packs_epi32(v, v);
        return _mm_unpacklo_epi16(v16, v16);
    };
    const __m128i b = _mm_packus_epi16(_mm_add_epi16(luma, field(0)), luma);
    const __m128i gr = _mm_packus_epi16(_mm_add_epi16(luma, field(10)), luma);
    const __m128i r = _mm_packus_epi16(_mm_add_epi16(luma, field(20)), luma);
    const __m128i bg = _mm_unpacklo_epi8(b, gr);
    const __m128i ra = _mm_unpacklo_epi8(r, alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4), _mm_unpackhi_epi16(bg, ra));
}
#endif

// Widths that are a multiple of 4: every row starts on a chroma read, four pixels share it.
void planarFast(const uint8_t *frame, int w, int h, const PlanarLayout &l, QImage &image)
{
    const yuv::Tables &t = yuv::tables();
    const uint8_t *first = frame + l.ysize;
    const uint8_t *second = first + l.csize;
    const uint8_t *uPlane = l.vFirst ? second : first;
    const uint8_t *vPlane = l.vFirst ? first : second;
    for (int i = h - 1; i >= 0; --i) {
        const uint8_t *ys = frame + size_t(i) * size_t(w);
        const int64_t chromaRow = int64_t(i / 2) * l.crow;
        auto *out = reinterpret_cast<uint32_t *>(image.scanLine(i));
        int x = 0;
#if defined(J9_X86_WIDE)
        if (hasAvx512())
            x = planarRowAvx512(ys, uPlane + chromaRow, vPlane + chromaRow, w, out);
        if (hasAvx2())
            x = planarRowAvx2(ys, uPlane + chromaRow, vPlane + chromaRow, x, w, out);
#endif
#if defined(__SSE2__)
        for (; x + 8 <= w; x += 8) {
            const int64_t r = chromaRow + x / 2;
            planarEight(ys + x, yuv::packedOffsets(t, uPlane[r], vPlane[r]),
                        yuv::packedOffsets(t, uPlane[r + 2], vPlane[r + 2]), out + x);
        }
#endif
        for (; x < w; x += 4) {
            const int64_t r = chromaRow + x / 2;
            const yuv::Chroma c = yuv::chroma(t, uPlane[r], vPlane[r]);
            out[x] = yuv::rgb32(t, ys[x], c);
            out[x + 1] = yuv::rgb32(t, ys[x + 1], c);
            out[x + 2] = yuv::rgb32(t, ys[x + 2], c);
            out[x + 3] = yuv::rgb32(t, ys[x + 3], c);
        }
    }
}

// Any width: chroma is read where the pixel's index is a multiple of 4 and carried otherwise.
void planarGeneral(const uint8_t *frame, size_t n, int w, int h, const PlanarLayout &l, QImage &image)
{
    const yuv::Tables &t = yuv::tables();
    const auto at = [frame, n](int64_t index) { return index < int64_t(n) ? int(frame[index]) : 0; };
    const int64_t uBase = l.vFirst ? l.ysize + l.csize : l.ysize;
    const int64_t vBase = l.vFirst ? l.ysize : l.ysize + l.csize;
    yuv::Chroma c = yuv::chroma(t, 0, 0);
    for (int i = h - 1; i >= 0; --i) {
        auto *out = reinterpret_cast<uint32_t *>(image.scanLine(i));
        for (int x = 0; x < w; ++x) {
            const int64_t o = int64_t(i) * w + x;
            if ((o & 3) == 0) {
                const int64_t r = halfToEven(2 * int64_t(i / 2) * l.crow + x);
                c = yuv::chroma(t, at(uBase + r), at(vBase + r));
            }
            out[x] = yuv::rgb32(t, at(o), c);
        }
    }
}

} // namespace

void convertPacked(PackedOrder order, const uint8_t *frame, size_t n, int w, int h, QImage &image)
{
    Q_UNUSED(n);
    Q_ASSERT(n == 2 * size_t(w) * size_t(h));
    if (order == PackedOrder::Uyvy)
        packedWalk<PackedOrder::Uyvy>(frame, w, h, image);
    else
        packedWalk<PackedOrder::Yuy2>(frame, w, h, image);
}

int64_t planarHighestRead(int w, int h, const PlanarLayout &l)
{
    int64_t highest = int64_t(w) * h - 1;
    for (int i = 0; i < h; ++i) {
        const int64_t last = int64_t(i) * w + w - 1;
        const int x = w - 1 - int(last & 3);
        if (x < 0)
            continue;
        const int64_t r = halfToEven(2 * int64_t(i / 2) * l.crow + x);
        highest = std::max(highest, l.ysize + l.csize + r);
    }
    return highest;
}

void convertPlanar(const uint8_t *frame, size_t n, int w, int h, const PlanarLayout &l, QImage &image)
{
    if (w % 4 == 0 && planarHighestRead(w, h, l) < int64_t(n))
        planarFast(frame, w, h, l, image);
    else
        planarGeneral(frame, n, w, h, l, image);
}

} // namespace j9conv
