#include "imgx/ImgxImage.h"

#include <cstring>

bool ImgxImage::importDib(const uint8_t *bits, const BitmapInfoHeader &h)
{
    if (!bits || h.width <= 0 || h.height == 0 || h.compression != 0)
        return false;
    if (h.bitCount != 16 && h.bitCount != 24 && h.bitCount != 32)
        return false;
    const int w = h.width;
    const int rows = h.height < 0 ? -h.height : h.height;
    const bool bottomUp = h.height > 0;
    const int stride = ((w * h.bitCount + 31) / 32) * 4;
    QImage img(w, rows, QImage::Format_RGB32);
    if (img.isNull())
        return false;
    for (int y = 0; y < rows; ++y) {
        const uint8_t *src = bits + size_t(bottomUp ? rows - 1 - y : y) * stride;
        auto *dst = reinterpret_cast<uint32_t *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            uint32_t r, g, b;
            if (h.bitCount == 24) {
                b = src[3 * x]; g = src[3 * x + 1]; r = src[3 * x + 2];
            } else if (h.bitCount == 32) {
                b = src[4 * x]; g = src[4 * x + 1]; r = src[4 * x + 2];
            } else {  // 16-bit BI_RGB is 5-5-5
                const uint16_t p = uint16_t(src[2 * x] | (src[2 * x + 1] << 8));
                r = (p >> 10) & 31; g = (p >> 5) & 31; b = p & 31;
                r = (r << 3) | (r >> 2); g = (g << 3) | (g >> 2); b = (b << 3) | (b >> 2);
            }
            dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    m_image = std::move(img);
    return true;
}
