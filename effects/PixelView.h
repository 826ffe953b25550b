#pragma once
// A non-owning view of pixel rows, the form in which the imaging-library operations take
// their buffers. Colour pixels are 4 bytes in QImage's RGB32/ARGB32 memory order, so a frame
// is worked on where it lies; a colour operation changes only the three colour bytes and
// leaves the fourth (alpha, or 0xFF for a picture without alpha) as it was. Masks are 1 byte.

#include <QImage>
#include <QtGlobal>
#include <cstdint>
#include <vector>

// Byte offsets of the channels inside a 4-byte pixel (QImage stores 0xAARRGGBB words).
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int kBlueByte = 0, kGreenByte = 1, kRedByte = 2, kAlphaByte = 3;
#else
constexpr int kAlphaByte = 0, kRedByte = 1, kGreenByte = 2, kBlueByte = 3;
#endif

struct PixelView {
    uint8_t *bits = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;   // bytes from one row to the next
    int bytesPerPixel = 4;  // 4 (colour) or 1 (mask)

    bool valid() const
    {
        return bits && width > 0 && height > 0 && (bytesPerPixel == 1 || bytesPerPixel == 4)
               && stride >= qsizetype(width) * bytesPerPixel;
    }
    uint8_t *row(int y) const { return bits + qsizetype(y) * stride; }
    bool sameSize(const PixelView &o) const { return width == o.width && height == o.height; }

    static PixelView of(QImage &image)
    {
        const int bpp = image.depth() / 8;
        return {image.bits(), image.width(), image.height(), image.bytesPerLine(), bpp};
    }
    // A read-only use of a picture; constBits() keeps a shared image from being copied.
    static PixelView ofConst(const QImage &image)
    {
        const int bpp = image.depth() / 8;
        return {const_cast<uint8_t *>(image.constBits()), image.width(), image.height(),
                image.bytesPerLine(), bpp};
    }
};

// An 8-bit mask that owns its bytes (rows packed without padding).
class Mask8 {
public:
    Mask8() = default;
    Mask8(int width, int height) { reset(width, height); }

    // Resizes and clears to 0, keeping the allocation where it is large enough.
    void reset(int width, int height)
    {
        m_width = width;
        m_height = height;
        m_bytes.assign(size_t(width) * size_t(height), 0);
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    uint8_t at(int x, int y) const { return m_bytes[size_t(y) * size_t(m_width) + size_t(x)]; }
    PixelView view() { return {m_bytes.data(), m_width, m_height, m_width, 1}; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_bytes;
};
