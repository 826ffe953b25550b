/*
 * Decides which V4L2 nodes and pixel formats the server takes and converts a raw buffer into the
 * layout its delivered header describes. deliveryFormatFor maps each taken format to its delivered
 * compression and bit count, and deliveredHeader builds the header and image size from that.
 * repackFrame sizes out.bytes to the header and fills it with one of three copy routines, each of
 * which first checks that the buffer is long enough. MJPEG and JPEG get a header here but are
 * decoded by the device's JPEG decoder.
 */
#include "platform/capture/V4l2Formats.h"

#include "common/Messages.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>

namespace j9cap::v4l2 {

bool isCaptureNode(uint32_t capabilities, uint32_t deviceCaps)
{
    // When the device-caps flag is set, capabilities covers the whole physical device and
    // deviceCaps covers this node.
    const uint32_t caps = (capabilities & V4L2_CAP_DEVICE_CAPS) ? deviceCaps : capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

std::optional<DeliveryFormat> deliveryFormatFor(uint32_t pixelFormat)
{
    switch (pixelFormat) {
    case V4L2_PIX_FMT_YUYV: return DeliveryFormat{kFourccYuy2, 16};
    case V4L2_PIX_FMT_UYVY: return DeliveryFormat{kFourccUyvy, 16};
    case V4L2_PIX_FMT_YUV420: return DeliveryFormat{kFourccI420, 12};
    case V4L2_PIX_FMT_YVU420: return DeliveryFormat{kFourccYv12, 12};
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_MJPEG:
    // JPEG formats are decoded to 24-bit RGB, so they share the RGB delivery format.
    case V4L2_PIX_FMT_JPEG: return DeliveryFormat{kBiRgb, 24};
    default: return std::nullopt;
    }
}

int preferenceRank(uint32_t pixelFormat)
{
    constexpr uint32_t order[] = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_JPEG, V4L2_PIX_FMT_UYVY,
                                  V4L2_PIX_FMT_YUV420, V4L2_PIX_FMT_YVU420, V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_RGB24};
    const auto it = std::find(std::begin(order), std::end(order), pixelFormat);
    // Formats not in the list rank 1000, after every listed one.
    return it == std::end(order) ? 1000 : int(it - std::begin(order));
}

BitmapInfoHeader deliveredHeader(uint32_t pixelFormat, int width, int height)
{
    BitmapInfoHeader h;
    const auto d = deliveryFormatFor(pixelFormat);
    if (!d || width <= 0 || height <= 0)
        return h;
    h.width = width;
    h.height = height;
    h.bitCount = d->bitCount;
    h.compression = d->compression;
    // RGB rows are padded to the DIB stride; the YUV layouts are tight, so a 640x480 YUYV frame is
    // 614400 bytes and an I420 one 460800.
    h.sizeImage = d->compression == kBiRgb ? uint32_t(dibStride(width, 24) * height)
                                           : uint32_t(int64_t(width) * height * d->bitCount / 8);
    return h;
}

QString fourccText(uint32_t fourcc)
{
    QString s;
    for (int i = 0; i < 4; ++i) {
        // A FOURCC stores its first character in the lowest byte.
        const char c = char((fourcc >> (8 * i)) & 0xFF);
        s += (c >= 32 && c < 127) ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return s;
}

QString versionText(const QString &driver, uint32_t version)
{
    // Major version in bits 16 and up, minor in bits 8 to 15, patch in bits 0 to 7: 0x060137 gives
    // "6.1.55".
    return QStringLiteral("%1 %2.%3.%4").arg(driver).arg(version >> 16).arg((version >> 8) & 0xFF).arg(version & 0xFF);
}

namespace {

bool copyRows(const uint8_t *src, size_t size, int rows, int rowBytes, int srcStride, uint8_t *dst)
{
    // The last row needs only rowBytes, not a full stride: 3 rows of 1280 bytes at a stride of
    // 1536 need 1536 * 2 + 1280 = 4352 bytes.
    if (srcStride < rowBytes || size < size_t(srcStride) * size_t(rows - 1) + size_t(rowBytes))
        return false;
    for (int r = 0; r < rows; ++r)
        std::memcpy(dst + size_t(r) * size_t(rowBytes), src + size_t(r) * size_t(srcStride), size_t(rowBytes));
    return true;
}

// RGB rows top-down to a bottom-up DIB, swapping to blue-green-red when the source is red first.
bool rgbToDib(const uint8_t *src, size_t size, int w, int h, int srcStride, bool redFirst, uint8_t *dst)
{
    const size_t stride = size_t(dibStride(w, 24));
    if (srcStride < 3 * w || size < size_t(srcStride) * size_t(h - 1) + size_t(3 * w))
        return false;
    for (int r = 0; r < h; ++r) {
        const uint8_t *s = src + size_t(r) * size_t(srcStride);
        // Source row r goes to row h - 1 - r, which gives the bottom-up DIB order.
        uint8_t *d = dst + size_t(h - 1 - r) * stride;
        // BGR24 is already in DIB byte order, so its rows are copied whole.
        if (!redFirst) {
            std::memcpy(d, s, size_t(3 * w));
            continue;
        }
        for (int x = 0; x < w; ++x) {
            d[3 * x] = s[3 * x + 2];
            d[3 * x + 1] = s[3 * x + 1];
            d[3 * x + 2] = s[3 * x];
        }
    }
    return true;
}

// A luma plane followed by two chroma planes at half width, height and stride, copied tight in
// their source order, so YVU420 stays V-first. At 640x480 with a bpl of 640, ySize is 307200,
// cSize is 76800, and 460800 bytes are needed.
bool planarToTight(const uint8_t *src, size_t size, int w, int h, int bpl, uint8_t *dst)
{
    const int cw = w / 2, ch = h / 2, cbpl = bpl / 2;
    const size_t ySize = size_t(bpl) * size_t(h);
    const size_t cSize = size_t(cbpl) * size_t(ch);
    if (size < ySize + 2 * cSize)
        return false;
    uint8_t *u = dst + size_t(w) * size_t(h);
    return copyRows(src, ySize, h, w, bpl, dst) && copyRows(src + ySize, cSize, ch, cw, cbpl, u)
        && copyRows(src + ySize + cSize, cSize, ch, cw, cbpl, u + size_t(cw) * size_t(ch));
}

} // namespace

bool repackFrame(uint32_t pixelFormat, const uint8_t *src, size_t size, int width, int height,
                 int bytesPerLine, DeliveredFrame &out, QString *error)
{
    const BitmapInfoHeader h = deliveredHeader(pixelFormat, width, height);
    // A width of 0 means deliveredHeader rejected the format or the size.
    if (h.width == 0 || pixelFormat == V4L2_PIX_FMT_MJPEG || pixelFormat == V4L2_PIX_FMT_JPEG) {
        if (error)
            *error = Messages::text("FormatNotRepacked", "format %1 cannot be repacked").arg(fourccText(pixelFormat));
        return false;
    }
    out.header = h;
    out.bytes.resize(h.sizeImage);
    bool ok = false;
    switch (pixelFormat) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
        ok = copyRows(src, size, height, 2 * width, bytesPerLine, out.bytes.data());
        break;
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
        ok = planarToTight(src, size, width, height, bytesPerLine, out.bytes.data());
        break;
    default:
        // Only RGB24 and BGR24 reach this branch; RGB24 is red-first, so its bytes are swapped.
        ok = rgbToDib(src, size, width, height, bytesPerLine, pixelFormat == V4L2_PIX_FMT_RGB24, out.bytes.data());
    }
    if (!ok && error)
        *error = Messages::text("ShortFrame", "short frame: %1 bytes for %2 %3 x %4").arg(size).arg(fourccText(pixelFormat)).arg(width).arg(height);
    return ok;
}

} // namespace j9cap::v4l2
