#pragma once
// The imaging component's image object. Pixels live in a QImage of Format_RGB32 (no alpha) or
// Format_ARGB32 (after an effect that adds alpha), so every row is 32-bit BGRA in memory and
// libjpeg-turbo and QPainter both work on it without a copy.

#include <QImage>
#include <cstdint>

// The fields of a Windows BITMAPINFOHEADER that a capture driver fills.
struct BitmapInfoHeader {
    int32_t width = 0;
    int32_t height = 0;        // > 0: bottom-up rows
    uint16_t bitCount = 0;     // 16, 24, 32 (RGB) or the YUV depth
    uint32_t compression = 0;  // 0 = BI_RGB, else a FOURCC
    uint32_t sizeImage = 0;
};

class ImgxImage {
public:
    ImgxImage() = default;

    // Import of a packed device-independent bitmap: bits are rows of header.bitCount bits
    // (16, 24 or 32; bottom-up when height > 0, rows padded to 4 bytes). False when the
    // header is not one the component reads.
    bool importDib(const uint8_t *bits, const BitmapInfoHeader &header);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    bool isNull() const { return m_image.isNull(); }
    bool hasAlpha() const { return m_image.hasAlphaChannel(); }

    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }
    void setImage(QImage image) { m_image = std::move(image); }

    // The colour that alpha is composited onto when a picture with alpha is exported to a
    // format without it (JPEG, 24-bit BMP).
    QRgb matteColor() const { return m_matte; }
    void setMatteColor(QRgb matte) { m_matte = matte; }

private:
    QImage m_image;
    QRgb m_matte = 0xFF000000u;
};
