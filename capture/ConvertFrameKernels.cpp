#include "capture/ConvertFrameKernels.h"

#include "platform/capture/YuvTables.h"

#include <algorithm>

namespace j9conv {

namespace yuv = j9cap::yuv;

namespace {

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

template <PackedOrder O>
void packedWalk(const uint8_t *frame, int w, int h, QImage &image)
{
    const yuv::Tables &t = yuv::tables();
    Carry s;
    yuv::Chroma c = yuv::chroma(t, 0, 0);
    for (int i = h - 1; i >= 0; --i) {
        const uint8_t *row = frame + 2 * size_t(i) * size_t(w);
        auto *out = reinterpret_cast<uint32_t *>(image.scanLine(i));
        const bool lastInMemory = i == h - 1 && (w & 1) == 0;
        const int pairLimit = lastInMemory ? w - 2 : w - 1;
        int x = 0;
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
        for (int x = 0; x < w; x += 4) {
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
