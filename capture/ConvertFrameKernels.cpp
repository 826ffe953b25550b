#include "capture/ConvertFrameKernels.h"

#include "platform/capture/YuvTables.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define J9_PACKED_AVX2 1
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

#if defined(J9_PACKED_AVX2)
bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// One field of eight groups' offsets, each repeated for the group's two pixels; every step
// stays within its 128-bit half, as the SSE2 loop's does.
template <int Shift>
__attribute__((target("avx2"))) inline __m256i fieldAvx2(__m256i eight)
{
    const __m256i v = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(eight, Shift), _mm256_set1_epi32(0x3FF)),
                                       _mm256_set1_epi32(yuv::kPackedBias));
    const __m256i v16 = _mm256_packs_epi32(v, v);
    return _mm256_unpacklo_epi16(v16, v16);
}

// The groups eight at a time on processors that have AVX2: the pair table is read by a gather
// straight from the frame's chroma bytes, and the arithmetic is the SSE2 loop's, twice as
// wide, so the pixels are the same to the bit. Returns the number of groups done.
template <PackedOrder O>
__attribute__((target("avx2"))) int packedGroupsAvx2(const uint8_t *groups, int count, uint32_t *__restrict out)
{
    const int simdGroups = count & ~7;
    if (simdGroups == 0)
        return 0;
    const int *table = reinterpret_cast<const int *>(yuv::tables().packedOffsets);
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i alpha = _mm256_set1_epi8(char(0xFF));
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    const __m256i secondByte = _mm256_set1_epi32(0xFF00);
    for (int g = 0; g < simdGroups; g += 8) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(groups + 4 * g));
        // The table index (U << 8) | V of each group's four bytes.
        const __m256i index = O == PackedOrder::Uyvy
            ? _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(bytes, 8), secondByte), _mm256_and_si256(bytes, lowByte))
            : _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(bytes, 16), secondByte),
                              _mm256_and_si256(_mm256_srli_epi32(bytes, 8), lowByte));
        const __m256i eight = _mm256_i32gather_epi32(table, index, 4);
        const __m256i luma = O == PackedOrder::Uyvy ? _mm256_srli_epi16(bytes, 8) : _mm256_and_si256(bytes, lowBytes);
        const __m256i b = _mm256_packus_epi16(_mm256_add_epi16(luma, fieldAvx2<0>(eight)), luma);
        const __m256i gr = _mm256_packus_epi16(_mm256_add_epi16(luma, fieldAvx2<10>(eight)), luma);
        const __m256i r = _mm256_packus_epi16(_mm256_add_epi16(luma, fieldAvx2<20>(eight)), luma);
        const __m256i bg = _mm256_unpacklo_epi8(b, gr);
        const __m256i ra = _mm256_unpacklo_epi8(r, alpha);
        // Each half holds the pixels of its own four groups: lo has pixels 0-3 and 8-11, hi
        // has 4-7 and 12-15.
        const __m256i lo = _mm256_unpacklo_epi16(bg, ra);
        const __m256i hi = _mm256_unpackhi_epi16(bg, ra);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 2 * g), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 2 * g + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return simdGroups;
}
#endif

// Pixels 1 .. 2 * groups of a row: each group of four bytes starting at an odd pixel gives
// that pixel and the next one, which share its chroma (V of this pair, U of the next).
// Returns the number of groups done; the rest is left to the pixel loop.
template <PackedOrder O>
int packedGroups(const uint8_t *groups, int count, uint32_t *__restrict out, RowScratch &scratch)
{
    int start = 0;
#if defined(J9_PACKED_AVX2)
    if (hasAvx2())
        start = packedGroupsAvx2<O>(groups, count, out);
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
