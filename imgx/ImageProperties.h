#pragma once
// The image kinds the kit reports and the measures it gives of a picture.

#include <QImage>
#include <cstdint>
#include <vector>

enum class ImgxImageType {
    None = -1,           // no picture
    Palette1 = 0,        // 2 colour palette, 1 bit
    Palette8 = 1,        // 256 colour palette, 8 bit
    Palette8Alpha = 2,   // 256 colour palette with palette alpha
    Gray8 = 3,           // 256 grey palette, 8 bit
    Gray8Alpha = 4,      // 256 grey palette with palette alpha
    Rgb24 = 5,           // RGB, 24 bit
    Rgba32 = 6,          // RGBA with an alpha channel, 32 bit
};

namespace imgx {

// The kind of picture a decoded file holds, from the QImage format the decoder chose.
ImgxImageType imageTypeOf(const QImage &decoded);

// Bits per pixel of a kind: 1, 8, 24 or 32 (0 for None).
int colourDepthOf(ImgxImageType type);

// Bytes the picture takes in the kit's store: rows of the kind's depth padded to four bytes,
// plus the palette of the palette kinds.
qint64 memoryUseOf(ImgxImageType type, int width, int height);

// The number of distinct colours (red, green and blue; alpha is not told apart) of a
// Format_RGB32 or Format_ARGB32 picture. Linear in the pixel count: it runs for every frame
// when motion detection is on.
int distinctColours(const QImage &image);

// Counts the distinct colours of a picture handed over row by row, so that a picture too large
// to hold is counted as it is decoded. One bit for each of the 2^24 colours (2 MiB).
class ColourCounter {
public:
    ColourCounter();
    // A row of 32-bit pixels (BGRA in memory); alpha is not told apart.
    void addRow(const QRgb *row, int width);
    int count() const { return m_count; }

private:
    std::vector<uint64_t> m_seen;
    int m_count = 0;
};

} // namespace imgx
