/*
 * Converts a delivered frame, described by a BITMAPINFOHEADER, into an RGB32 QImage.
 * frameBytesNeeded computes the size a header implies, and frameToImage refuses any shorter buffer
 * before handing the bytes to the packed or planar YUV converter, both using the shared yuv
 * tables, or to ImgxImage for BI_RGB.
 */
#include "platform/capture/FrameToImage.h"

#include "platform/capture/YuvTables.h"

#include <algorithm>

namespace j9cap {

namespace {

bool isPacked(uint32_t c) { return c == kFourccYuy2 || c == kFourccUyvy; }
bool isPlanar(uint32_t c) { return c == kFourccI420 || c == kFourccIyuv || c == kFourccYv12; }

QImage packedToImage(const uint8_t *data, int w, int h, bool yuy2)
{
    QImage img(w, h, QImage::Format_RGB32);
    const yuv::Tables &t = yuv::tables();
    // Byte offsets within each 4-byte pair: YUY2 is Y0 U Y1 V and UYVY is U Y0 V Y1, and both
    // pixels of a pair share one U and one V.
    const int y0 = yuy2 ? 0 : 1, y1 = yuy2 ? 2 : 3, uo = yuy2 ? 1 : 0, vo = yuy2 ? 3 : 2;
    for (int row = 0; row < h; ++row) {
        // Packed rows are exactly w * 2 bytes, with no padding.
        const uint8_t *s = data + size_t(row) * size_t(w) * 2;
        auto *d = reinterpret_cast<uint32_t *>(img.scanLine(row));
        for (int x = 0; x + 1 < w; x += 2, s += 4) {
            const yuv::Chroma c = yuv::chroma(t, s[uo], s[vo]);
            d[x] = yuv::rgb32(t, s[y0], c);
            d[x + 1] = yuv::rgb32(t, s[y1], c);
        }
    }
    return img;
}

QImage planarToImage(const uint8_t *data, int w, int h, bool vFirst)
{
    QImage img(w, h, QImage::Format_RGB32);
    const yuv::Tables &t = yuv::tables();
    // The layout is w * h luma bytes, then two (w / 2) * (h / 2) chroma planes: U comes first for
    // I420 and IYUV, V first for YV12.
    const size_t cw = size_t(w / 2), ch = size_t(h / 2);
    const uint8_t *first = data + size_t(w) * size_t(h);
    const uint8_t *second = first + cw * ch;
    const uint8_t *uPlane = vFirst ? second : first;
    const uint8_t *vPlane = vFirst ? first : second;
    for (int row = 0; row < h; ++row) {
        const uint8_t *ys = data + size_t(row) * size_t(w);
        // Clamping keeps odd sizes inside the chroma planes: with w = 5, cw is 2, and x = 4 reads
        // chroma column 1 instead of 2.
        const size_t crow = std::min(size_t(row / 2), ch ? ch - 1 : 0) * cw;
        auto *d = reinterpret_cast<uint32_t *>(img.scanLine(row));
        for (int x = 0; x < w; ++x) {
            const size_t cx = std::min(size_t(x / 2), cw ? cw - 1 : 0);
            const yuv::Chroma c = yuv::chroma(t, uPlane[crow + cx], vPlane[crow + cx]);
            d[x] = yuv::rgb32(t, ys[x], c);
        }
    }
    return img;
}

} // namespace

size_t frameBytesNeeded(const BitmapInfoHeader &h)
{
    // A negative height marks a top-down frame, and its magnitude is the row count.
    const int64_t w = h.width, rows = h.height < 0 ? -int64_t(h.height) : h.height;
    if (w <= 0 || rows <= 0)
        return 0;
    if (isPacked(h.compression))
        return size_t(w * rows * 2);
    // For example, a 640 x 480 frame needs 614400 bytes in YUY2 and 307200 + 2 * 320 * 240 =
    // 460800 in I420.
    if (isPlanar(h.compression))
        return size_t(w * rows + 2 * (w / 2) * (rows / 2));
    if (h.compression == kBiRgb && (h.bitCount == 16 || h.bitCount == 24 || h.bitCount == 32))
        return size_t(dibStride(w, h.bitCount) * rows);
    return 0;
}

QImage frameToImage(const uint8_t *data, size_t size, const BitmapInfoHeader &h)
{
    const size_t need = frameBytesNeeded(h);
    if (!data || need == 0 || size < need)
        return {};
    // Only BI_RGB frames may be top-down, because the YUV converters take the height as a row
    // count.
    if ((isPacked(h.compression) || isPlanar(h.compression)) && h.height <= 0)
        return {};
    if (isPacked(h.compression))
        return packedToImage(data, h.width, h.height, h.compression == kFourccYuy2);
    if (isPlanar(h.compression))
        return planarToImage(data, h.width, h.height, h.compression == kFourccYv12);
    ImgxImage dib;
    if (!dib.importDib(data, h))
        return {};
    return dib.image();
}

} // namespace j9cap
