/*
 * Builds a complete 24-bit BMP file in memory from a picture. encodeBmp24 brings the picture to a
 * working format, sizes one zero-filled buffer for both headers and the padded pixel rows, and has
 * writeHeaders fill the fixed header fields. It then writes each row with blue, green and red
 * bytes, from the bottom of the file upward. A picture with alpha is composited onto the matte one
 * row at a time through a scratch row.
 */
#include "imgx/BmpWriter.h"

#include "imgx/ImageCompose.h"

#include <cstring>
#include <vector>

namespace imgx {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;

void put16(char *p, uint16_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

void put32(char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

void writeHeaders(char *p, int width, int height, uint32_t imageBytes)
{
    const uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes;
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, offset + imageBytes);
    put32(p + 10, offset);
    char *info = p + kFileHeaderBytes;
    put32(info, kInfoHeaderBytes);
    put32(info + 4, uint32_t(width));
    put32(info + 8, uint32_t(height));  // positive: bottom-up rows
    put16(info + 12, 1);                // planes
    put16(info + 14, 24);
    put32(info + 20, imageBytes);
    put32(info + 24, 3780);             // 96 dpi in pixels per metre
    put32(info + 28, 3780);
}

} // namespace

QByteArray encodeBmp24(const QImage &source, QRgb matte)
{
    if (source.isNull())
        return {};
    QImage image = source;
    normaliseFormat(image);
    const int w = image.width();
    const int h = image.height();
    // Rows are padded to a multiple of four bytes: for w = 5, 15 bytes round up to 16.
    const qsizetype stride = ((qsizetype(w) * 3 + 3) / 4) * 4;
    const qsizetype imageBytes = stride * h;
    QByteArray file(kFileHeaderBytes + kInfoHeaderBytes + imageBytes, '\0');
    writeHeaders(file.data(), w, h, uint32_t(imageBytes));
    const bool alpha = image.format() == QImage::Format_ARGB32;
    // The scratch row is only allocated when there is alpha to composite away.
    std::vector<uint32_t> flat(alpha ? size_t(w) : 0);
    char *pixels = file.data() + kFileHeaderBytes + kInfoHeaderBytes;
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        if (alpha) {
            compositeRowOntoMatte(row, flat.data(), w, matte);
            row = flat.data();
        }
        // A positive header height means bottom-up storage, so picture row 0 lands in the last
        // file row.
        auto *out = reinterpret_cast<uint8_t *>(pixels + stride * (h - 1 - y));
        for (int x = 0; x < w; ++x) {
            // BMP pixels are stored blue, green, red, whatever the channel order of the source
            // word.
            out[3 * x] = uint8_t(qBlue(row[x]));
            out[3 * x + 1] = uint8_t(qGreen(row[x]));
            out[3 * x + 2] = uint8_t(qRed(row[x]));
        }
    }
    return file;
}

} // namespace imgx
