/*
 * Turns packed uncompressed DIB rows from a capture driver into a QImage. dibImageBytes is the
 * single gate: it refuses compressed headers, unknown depths and empty or oversized sides. It also
 * gives the byte count a caller can check a buffer against. convertDib widens 16-, 24- or 32-bit
 * rows to RGB32 through a per-depth row converter. copyDib24 keeps 24-bit rows as BGR888 with one
 * memcpy per row. Both flip bottom-up rows and reuse the target's unshared buffer when its size
 * already matches.
 */
#include "imgx/DibImport.h"

#include "imgx/RowWiden.h"

#include <array>
#include <cstring>

namespace imgx {

namespace {

using RowConverter = void (*)(const uint8_t *src, uint32_t *dst, int width);

void convertRow24(const uint8_t *src, uint32_t *dst, int width) { widenRow24(src, dst, width); }

void convertRow32(const uint8_t *src, uint32_t *dst, int width)
{
    // The fourth byte of a BI_RGB pixel is unused by the format, so it is never trusted.
    for (int x = 0; x < width; ++x, src += 4)
        dst[x] = 0xFF000000u | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
}

// The 5-bit channels are widened by repeating their top bits in the low bits. For example, 31
// becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. The table is built once, on first use.
const std::array<uint32_t, 65536> &rgb555Table()
{
    static const std::array<uint32_t, 65536> table = [] {
        std::array<uint32_t, 65536> t{};
        for (uint32_t p = 0; p < 65536; ++p) {
            uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
            r = (r << 3) | (r >> 2);
            g = (g << 3) | (g >> 2);
            b = (b << 3) | (b >> 2);
            t[p] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
        return t;
    }();
    return table;
}

// Each pixel is two little-endian bytes, and the bit above the three channels is ignored by the
// table.
void convertRow16(const uint8_t *src, uint32_t *dst, int width)
{
    const auto &table = rgb555Table();
    for (int x = 0; x < width; ++x, src += 2)
        dst[x] = table[uint32_t(src[0]) | (uint32_t(src[1]) << 8)];
}

// A null converter marks a depth that dibImageBytes refuses.
RowConverter converterFor(uint16_t bitCount)
{
    switch (bitCount) {
    case 16: return convertRow16;
    case 24: return convertRow24;
    case 32: return convertRow32;
    default: return nullptr;
    }
}

size_t strideOf(const BitmapInfoHeader &h)
{
    // Rows are padded to 32 bits: a width of 3 at 24 bits gives (72 + 31) / 32 = 3 words, which is
    // 12 bytes.
    return ((size_t(h.width) * h.bitCount + 31) / 32) * 4;
}

} // namespace

size_t dibImageBytes(const BitmapInfoHeader &h)
{
    if (h.compression != 0 || !converterFor(h.bitCount))
        return 0;
    // The height is negated in 64 bits, so even the most negative int32 height gives a positive
    // count that the limit then refuses.
    const int64_t rows = h.height < 0 ? -int64_t(h.height) : int64_t(h.height);
    if (h.width <= 0 || h.width > kMaxDibSide || rows == 0 || rows > kMaxDibSide)
        return 0;
    return strideOf(h) * size_t(rows);
}

bool convertDib(const uint8_t *bits, const BitmapInfoHeader &h, QImage &target)
{
    // Passing this check also guarantees that converterFor returns a function below and that the
    // height is within limits.
    if (!bits || dibImageBytes(h) == 0)
        return false;
    const RowConverter convert = converterFor(h.bitCount);
    const int w = h.width;
    const int rows = h.height < 0 ? -h.height : h.height;
    const bool bottomUp = h.height > 0;
    const size_t stride = strideOf(h);
    // A shared buffer is not written through; a new image is made instead, so other holders of the
    // old picture keep their pixels.
    const bool reusable = target.width() == w && target.height() == rows
        && target.format() == QImage::Format_RGB32 && target.isDetached();
    if (!reusable) {
        target = QImage(w, rows, QImage::Format_RGB32);
        if (target.isNull())
            return false;
    }
    uchar *out = target.bits();
    const qsizetype outStride = target.bytesPerLine();
    for (int y = 0; y < rows; ++y) {
        // Output row y reads from the opposite end of the buffer for a bottom-up bitmap.
        const uint8_t *src = bits + size_t(bottomUp ? rows - 1 - y : y) * stride;
        convert(src, reinterpret_cast<uint32_t *>(out + y * outStride), w);
    }
    return true;
}

bool copyDib24(const uint8_t *bits, const BitmapInfoHeader &h, QImage &target)
{
    if (!bits || h.bitCount != 24 || dibImageBytes(h) == 0)
        return false;
    const int w = h.width;
    const int rows = h.height < 0 ? -h.height : h.height;
    const bool bottomUp = h.height > 0;
    const size_t stride = strideOf(h);
    const size_t rowBytes = size_t(w) * 3;
    const auto sourceRow = [&](int y) { return bits + size_t(bottomUp ? rows - 1 - y : y) * stride; };
    // The format is judged separately below: an RGB32 target is filled by widening, and only a
    // BGR888 target is copied into as it stands.
    const bool sameSize = target.width() == w && target.height() == rows && target.isDetached();
    if (sameSize && target.format() == QImage::Format_RGB32) {
        // The previous frame was widened for an effect or an overlay, so this one will be too:
        // it is widened as it is copied, in the same pass, with the same colours either way.
        for (int y = 0; y < rows; ++y)
            convertRow24(sourceRow(y), reinterpret_cast<uint32_t *>(target.scanLine(y)), w);
        return true;
    }
    // A target of the wrong size, or one that is shared, or of any format but BGR888 is replaced
    // here.
    if (!sameSize || target.format() != QImage::Format_BGR888) {
        target = QImage(w, rows, QImage::Format_BGR888);
        if (target.isNull())
            return false;
    }
    uchar *out = target.bits();
    const qsizetype outStride = target.bytesPerLine();
    // Only the w * 3 pixel bytes are copied; the source padding is skipped by stepping the source
    // stride.
    for (int y = 0; y < rows; ++y)
        std::memcpy(out + y * outStride, sourceRow(y), rowBytes);
    return true;
}

} // namespace imgx
