#pragma once
// Copies of source rows with their edge pixels replicated outwards, so that a neighbourhood
// loop reads x - pad .. x + pad without a bounds test. A small ring keyed by row number keeps
// the rows a sliding window needs; rows above and below the picture are its first and last row.
// The storage belongs to the caller (a per-thread buffer kept between frames). A row is copied
// before the caller writes the target row of the same number, so source and target may be the
// same buffer when the window reaches at most one row ahead.

#include "effects/PixelView.h"

#include <array>
#include <cstring>
#include <new>
#include <vector>

template <typename T>
T *growScratch(std::vector<T> &buffer, size_t count)
{
    try {
        if (buffer.size() < count)
            buffer.resize(count);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return buffer.data();
}

class RowCache {
public:
    // False when the storage cannot be had.
    bool init(const PixelView &src, int padPixels, int slotCount, std::vector<uint8_t> &storage)
    {
        m_src = src;
        m_pad = padPixels;
        m_slots = slotCount;
        m_rowBytes = size_t(src.width + 2 * padPixels) * size_t(src.bytesPerPixel);
        m_base = growScratch(storage, m_rowBytes * size_t(slotCount));
        m_tags.fill(-1);
        return m_base != nullptr && slotCount >= 1 && slotCount <= kMaxSlots;
    }

    // The padded copy of row y (clamped into the picture); element 0 is pixel -pad.
    const uint8_t *row(int y)
    {
        y = y < 0 ? 0 : (y >= m_src.height ? m_src.height - 1 : y);
        const int slot = y % m_slots;
        uint8_t *dst = m_base + size_t(slot) * m_rowBytes;
        if (m_tags[size_t(slot)] != y) {
            fill(dst, m_src.row(y));
            m_tags[size_t(slot)] = y;
        }
        return dst;
    }

private:
    void fill(uint8_t *dst, const uint8_t *src) const
    {
        const size_t bpp = size_t(m_src.bytesPerPixel);
        const size_t padBytes = size_t(m_pad) * bpp;
        std::memcpy(dst + padBytes, src, size_t(m_src.width) * bpp);
        const uint8_t *last = src + size_t(m_src.width - 1) * bpp;
        uint8_t *right = dst + padBytes + size_t(m_src.width) * bpp;
        for (int i = 0; i < m_pad; ++i) {
            std::memcpy(dst + size_t(i) * bpp, src, bpp);
            std::memcpy(right + size_t(i) * bpp, last, bpp);
        }
    }

    static constexpr int kMaxSlots = 8;
    PixelView m_src;
    int m_pad = 0;
    int m_slots = 0;
    size_t m_rowBytes = 0;
    uint8_t *m_base = nullptr;
    std::array<int, kMaxSlots> m_tags {};
};

// Rounds half to even and limits to 0..255; NaN gives 0. Exact for any double, since the
// clamp comes first and the 1.5 * 2^52 shift rounds in the default to-nearest-even mode.
inline uint8_t clampRoundByte(double v)
{
    constexpr double kShift = 6755399441055744.0;
    v = v > -1.0 ? v : -1.0;
    v = v < 256.0 ? v : 256.0;
    int q = int((v + kShift) - kShift);
    q = q < 0 ? 0 : q;
    q = q > 255 ? 255 : q;
    return uint8_t(q);
}

// A 4-byte word whose bytes are 0xFF where flags has the byte's bit (bit i = byte offset i).
inline uint32_t byteMaskWord(unsigned flags)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = (flags >> i) & 1u ? 0xFF : 0x00;
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// Per 4-byte pixel: out = (out & keep) | (src & take). Puts back the bytes that a whole-pixel
// loop computed but must not change (alpha, unselected channels).
inline void mergePixels(uint8_t *out, const uint8_t *src, int pixels, uint32_t keep, uint32_t take)
{
    for (int x = 0; x < pixels; ++x) {
        uint32_t o, s;
        std::memcpy(&o, out + 4 * x, 4);
        std::memcpy(&s, src + 4 * x, 4);
        o = (o & keep) | (s & take);
        std::memcpy(out + 4 * x, &o, 4);
    }
}

// std::nearbyint without the library call: halves to even in the default rounding mode.
// Exact for |v| < 2^51; larger doubles are whole numbers already.
inline double nearestEven(double v)
{
    constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
    return (v < 2251799813685248.0 && v > -2251799813685248.0) ? (v + kShift) - kShift : v;
}
