#pragma once
// The pixel loops of the frame conversion, writing straight into the rows of a 32-bit image.
// They reproduce the conversion's own walk exactly: rows from the bottom of the picture up,
// luma and chroma carried from pixel to pixel and row to row, chroma read at odd pixels of
// packed frames and at every fourth pixel of planar ones. Colours come from the exact
// integer tables (platform/capture/YuvTables.h); the vector loops (AVX-512, AVX2, SSE2, the
// widest the processor has) compute the tables' offsets in fixed point and give the same
// pixels.
//
// Callers check sizes first; the kernels read index n (one past the frame) as the zero byte
// that follows a frame copy.

#include <QImage>
#include <cstddef>
#include <cstdint>

namespace j9conv {

enum class PackedOrder { Uyvy, Yuy2 };

// n must be exactly 2 * w * h; image must be w x h, Format_RGB32.
void convertPacked(PackedOrder order, const uint8_t *frame, size_t n, int w, int h, QImage &image);

struct PlanarLayout {
    int64_t ysize = 0;  // offset of the first chroma plane
    int64_t csize = 0;  // size of one chroma plane
    int64_t crow = 0;   // chroma samples per row
    bool vFirst = false;
};

// The highest byte index the planar walk reads; the caller fails the frame when it is > n.
int64_t planarHighestRead(int w, int h, const PlanarLayout &layout);
// Every read must be at or below n; image must be w x h, Format_RGB32.
void convertPlanar(const uint8_t *frame, size_t n, int w, int h, const PlanarLayout &layout, QImage &image);

// nearest(a / 2) with halves to even, for whole a >= 0.
inline int64_t halfToEven(int64_t twice)
{
    const int64_t q = twice >> 1;
    return (twice & 1) && (q & 1) ? q + 1 : q;
}

} // namespace j9conv
