/*
 * Reports what kind of picture a decoder produced and measures pictures. imageTypeOf reads the
 * QImage format, and for an indexed picture it inspects the colour table for grey entries and
 * palette alpha. colourDepthOf and memoryUseOf turn a kind into bits per pixel and a byte count.
 * distinctColours and ColourCounter both count colours with a 2^24-bit set: one in a thread_local
 * table that is cleared after each picture, the other in a table owned by the object.
 */
#include "imgx/ImageProperties.h"

#include <vector>

namespace imgx {

namespace {

// An empty table counts as grey.
bool paletteIsGrey(const QList<QRgb> &table)
{
    for (QRgb c : table) {
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
            return false;
    }
    return true;
}

// Any entry that is not fully opaque makes the palette count as one with alpha.
bool paletteHasAlpha(const QList<QRgb> &table)
{
    for (QRgb c : table) {
        if (qAlpha(c) != 255)
            return true;
    }
    return false;
}

} // namespace

ImgxImageType imageTypeOf(const QImage &decoded)
{
    if (decoded.isNull())
        return ImgxImageType::None;
    switch (decoded.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return ImgxImageType::Palette1;
    case QImage::Format_Grayscale8:
        return ImgxImageType::Gray8;
    case QImage::Format_Indexed8: {
        const QList<QRgb> table = decoded.colorTable();
        const bool alpha = paletteHasAlpha(table);
        if (paletteIsGrey(table))
            return alpha ? ImgxImageType::Gray8Alpha : ImgxImageType::Gray8;
        return alpha ? ImgxImageType::Palette8Alpha : ImgxImageType::Palette8;
    }
    // Every other format is classed by whether it carries an alpha channel.
    default:
        return decoded.hasAlphaChannel() ? ImgxImageType::Rgba32 : ImgxImageType::Rgb24;
    }
}

int colourDepthOf(ImgxImageType type)
{
    switch (type) {
    case ImgxImageType::None: return 0;
    case ImgxImageType::Palette1: return 1;
    case ImgxImageType::Rgb24: return 24;
    case ImgxImageType::Rgba32: return 32;
    // All the palette and grey kinds are 8 bits a pixel.
    default: return 8;
    }
}

qint64 memoryUseOf(ImgxImageType type, int width, int height)
{
    const int depth = colourDepthOf(type);
    if (depth == 0 || width <= 0 || height <= 0)
        return 0;
    // Rows are padded to four bytes: a width of 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
    const qint64 stride = ((qint64(width) * depth + 31) / 32) * 4;
    qint64 palette = 0;
    // Palette entries take four bytes each: 2 for 1-bit pictures and 256 for 8-bit ones.
    if (depth == 1)
        palette = 2 * 4;
    else if (depth == 8)
        palette = 256 * 4;
    return stride * height + palette;
}

int distinctColours(const QImage &source)
{
    if (source.isNull())
        return 0;
    const bool direct = source.format() == QImage::Format_RGB32
        || source.format() == QImage::Format_ARGB32;
    // Other formats are converted only for reading; alpha is masked off below in any case.
    const QImage image = direct ? source : source.convertToFormat(QImage::Format_RGB32);
    // One bit for each of the 2^24 colours. The set bits are cleared again by a second pass
    // over the pixels, which is cheaper than wiping the whole 2 MiB table for a small frame.
    thread_local std::vector<uint64_t> seen(size_t(1) << 18, 0);
    int count = 0;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t c = row[x] & 0x00FFFFFFu;
            // Colour c lives in word c / 64 at bit c % 64.
            uint64_t &word = seen[c >> 6];
            const uint64_t bit = uint64_t(1) << (c & 63);
            count += (word & bit) == 0;
            word |= bit;
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            seen[(row[x] & 0x00FFFFFFu) >> 6] = 0;
    }
    return count;
}

// The set has 2^18 words of 64 bits each, one bit per 24-bit colour, and starts empty.
ColourCounter::ColourCounter()
    : m_seen(size_t(1) << 18, 0)
{
}

// Colours accumulate across calls, so a colour seen in an earlier row is not counted again.
void ColourCounter::addRow(const QRgb *row, int width)
{
    uint64_t *seen = m_seen.data();
    int added = 0;
    for (int x = 0; x < width; ++x) {
        const uint32_t c = row[x] & 0x00FFFFFFu;
        uint64_t &word = seen[c >> 6];
        const uint64_t bit = uint64_t(1) << (c & 63);
        added += (word & bit) == 0;
        word |= bit;
    }
    m_count += added;
}

} // namespace imgx
