/*
 * Turns a captured frame's description into a plan, then runs it. planConversion picks the packed
 * UYVY, packed YUY2 and planar conversions from the device's format, the user's statement and the
 * bit depth. It checks every size and overflow before any pixel is written, sets the depth to 24
 * when a conversion runs, chooses the import kind and builds the header. runConversion carries out
 * only plans marked Converted, into a 32-bit image. frameImportBytes and padFrameRows serve frames
 * imported without conversion, whose rows must be padded to 4 bytes.
 */
#include "capture/ConvertFrame.h"

#include "common/Numbers.h"
#include "platform/capture/CaptureTypes.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace j9conv {

namespace {

// The products w * h and w * h * 3 must fit a signed 32-bit value; if they do not, the plan fails
// with ok false.
constexpr int64_t kLongMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int32_t>::min();
constexpr uint32_t kForcesYuy2 = 1;

struct PackedChoice {
    bool uyvy = false;
    bool yuy2 = false;
};

// Which packed conversions a frame gets. The device says what it delivers, and that decides.
// The user's statement ([wizard] "isuyvy", "isyuv2") is for a driver that mislabels its
// frames: a set statement overrides the device's label, so a statement of UYVY on frames
// labelled YUY2 converts them as UYVY. Compression 1 always asks for YUY2.
PackedChoice packedChoice(const ConvertInput &in)
{
    const bool stated = in.isUyvy || in.isYuv2;
    PackedChoice c;
    // A set statement hides the device's label: isUyvy with a YUY2 label gives uyvy true and yuy2
    // false, unless isYuv2 is also set or the compression is 1.
    c.uyvy = in.isUyvy || (!stated && in.compression == j9cap::kFourccUyvy);
    c.yuy2 = in.isYuv2 || in.compression == kForcesYuy2 || (!stated && in.compression == j9cap::kFourccYuy2);
    return c;
}

bool fitsLong(int64_t v) { return v >= kLongMin && v <= kLongMax; }

// nearest(1.5 n), the packed conversions' size test against w * h * 3.
bool packedSizeMatches(int64_t whx3, uint32_t n) { return double(whx3) == j9::roundHalfEven(1.5 * double(n)); }

PlanarLayout planarLayout(const ConvertInput &in)
{
    PlanarLayout l;
    const int64_t n = in.bytesUsed;
    // For example, n = 460800 gives ysize 307200, and the other 153600 bytes hold the chroma
    // planes.
    l.ysize = int64_t(j9::roundHalfEven(double(n) / 1.5));
    l.csize = halfToEven(n - l.ysize);
    l.crow = halfToEven(in.width);
    l.vFirst = in.compression == j9cap::kFourccYv12;
    return l;
}

// The planar conversion's own failures: the output of 2 n + 1 bytes must hold every pixel,
// and no read may go past the byte after the frame.
bool planarFits(const ConvertInput &in, const PlanarLayout &l)
{
    const int64_t w = in.width, h = in.height;
    // Sizes of zero or less pass here; runConversion refuses them later.
    if (w <= 0 || h <= 0)
        return true;
    // For example, 640 x 480 needs 921600 bytes against 2 * 460800 + 1 = 921601, so it fits.
    if (3 * w * h > 2 * int64_t(in.bytesUsed) + 1)
        return false;
    return planarHighestRead(in.width, in.height, l) <= int64_t(in.bytesUsed);
}

void buildHeader(ConvertPlan &p, const ConvertInput &in)
{
    p.header.width = in.width;
    p.header.height = in.height;
    p.header.bitCount = uint16_t(p.depth);
    p.header.compression = 0;
    if (p.import == ImportKind::Converted) {
        const bool planarLast = p.pathsRun & PathPlanar;
        const int64_t n = in.bytesUsed;
        // For example, a 640 x 480 YUY2 frame of n = 614400 gives 921600 bytes, and the header
        // stores 921601.
        const int64_t out = planarLast ? 2 * n : int64_t(j9::roundHalfEven(1.5 * double(n)));
        p.header.sizeImage = uint32_t(out + 1);
    } else {
        p.header.sizeImage = in.bytesUsed;
    }
}

} // namespace

ConvertPlan planConversion(const ConvertInput &in)
{
    ConvertPlan p;
    const int64_t w = in.width, h = in.height, n = in.bytesUsed;
    const PackedChoice packed = packedChoice(in);
    const bool forcesPlanar = in.compression == j9cap::kFourccIyuv;
    int64_t d = 0;
    if (w > 0) {
        // With w > 0, a zero height would divide by zero; when w <= 0, d stays 0.
        if (h == 0 || !fitsLong(w * h))
            return p;  // division by zero, overflow
        // This is bits per pixel: 614400 bytes over 307200 pixels gives 16, and 460800 gives 12,
        // which selects the planar path.
        d = j9::roundToInt(double(n) / double(w * h) * 8.0);
    }
    const bool planar12 = d == 12;
    const int64_t whx3 = w * h * 3;
    // The packed and planar checks each add their own bit, so more than one path can be marked;
    // each failing check drops the whole plan.
    if (packed.uyvy) {
        if (h == 1 || w == 1 || n == 0 || !fitsLong(whx3))
            return p;
        if (packedSizeMatches(whx3, in.bytesUsed)) {
            p.pathsRun |= PathUyvy;
            d = 24;
        }
    }
    if (packed.yuy2) {
        if (!fitsLong(whx3))
            return p;
        if (packedSizeMatches(whx3, in.bytesUsed)) {
            p.pathsRun |= PathYuy2;
            d = 24;
        }
    }
    if (planar12 || forcesPlanar) {
        p.planar = planarLayout(in);
        if (!planarFits(in, p.planar))
            return p;
        p.pathsRun |= PathPlanar;
        d = 24;
    }
    p.depth = int(d);
    // With no conversion, a depth above 8 imports the raw bytes, for example a 24-bit RGB frame; a
    // depth of 8 or less imports nothing.
    p.import = p.pathsRun ? ImportKind::Converted : (d > 8 ? ImportKind::Frame : ImportKind::Nothing);
    buildHeader(p, in);
    p.ok = true;
    return p;
}

bool runConversion(const ConvertPlan &plan, const ConvertInput &in, QImage &image)
{
    if (!plan.ok || plan.import != ImportKind::Converted || in.width <= 0 || in.height <= 0)
        return false;
    // A matching image is reused; any other size or format is replaced.
    if (image.width() != in.width || image.height() != in.height || image.format() != QImage::Format_RGB32)
        image = QImage(in.width, in.height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    // Planar wins when several paths ran; among the packed paths, YUY2 wins over UYVY.
    if (plan.pathsRun & PathPlanar)
        convertPlanar(in.frame, in.bytesUsed, in.width, in.height, plan.planar, image);
    else
        convertPacked(plan.pathsRun & PathYuy2 ? PackedOrder::Yuy2 : PackedOrder::Uyvy, in.frame, in.bytesUsed,
                      in.width, in.height, image);
    return true;
}

int64_t frameImportBytes(const BitmapInfoHeader &header)
{
    // A negative height marks top-down rows, so only its magnitude counts rows.
    const int64_t rows = header.height < 0 ? -int64_t(header.height) : header.height;
    return j9cap::dibStride(header.width, header.bitCount) * rows;
}

bool padFrameRows(const uint8_t *frame, size_t n, const BitmapInfoHeader &header, std::vector<uint8_t> &out)
{
    const int64_t rows = header.height < 0 ? -int64_t(header.height) : header.height;
    if (!frame || header.width <= 0 || rows <= 0 || header.bitCount % 8 != 0)
        return false;
    const int64_t rowBytes = int64_t(header.width) * (header.bitCount / 8);
    // Example: a width of 641 at 24 bits gives 1923-byte rows, copied into 1924-byte strides. The
    // byte added at the end of each row stays zero from assign.
    if (rowBytes * rows > int64_t(n))
        return false;
    const int64_t stride = j9cap::dibStride(header.width, header.bitCount);
    out.assign(size_t(stride * rows), 0);
    for (int64_t r = 0; r < rows; ++r)
        std::memcpy(out.data() + r * stride, frame + r * rowBytes, size_t(rowBytes));
    return true;
}

} // namespace j9conv
