#pragma once
// Packed device-independent bitmaps as capture drivers and the frame conversion hand them
// over: rows of 16 (5-5-5), 24 or 32 bits, padded to four bytes, bottom-up unless the height
// is negative.

#include <QImage>
#include <cstddef>
#include <cstdint>

// The fields of a Windows BITMAPINFOHEADER that a capture driver fills.
struct BitmapInfoHeader {
    int32_t width = 0;
    int32_t height = 0;        // > 0: bottom-up rows
    uint16_t bitCount = 0;     // 16, 24, 32 (RGB) or the YUV depth
    uint32_t compression = 0;  // 0 = BI_RGB, else a FOURCC
    uint32_t sizeImage = 0;
};

namespace imgx {

// Frames may be no larger than this either way; a header beyond it is refused.
constexpr int kMaxDibSide = 32767;

// The bytes the header's pixel rows take, or 0 for a header that is not read (compressed,
// another depth, an empty or oversized picture).
size_t dibImageBytes(const BitmapInfoHeader &header);

// Converts the rows into target, which becomes Format_RGB32 of the bitmap's size. The
// target's pixel buffer is reused when it already has that size and format and is not shared,
// so a stream of frames allocates once. False for a header dibImageBytes refuses.
bool convertDib(const uint8_t *bits, const BitmapInfoHeader &header, QImage &target);

// Copies the rows of a 24-bit bitmap into target as Format_BGR888, top row first: the pixel
// layout the bitmap already has, so the copy is a plain move of each row. The buffer is reused
// as by convertDib. False for anything but a 24-bit header that dibImageBytes accepts.
bool copyDib24(const uint8_t *bits, const BitmapInfoHeader &header, QImage &target);

} // namespace imgx
