/*
 * Pixel compositing on the two working formats: opaque RGB32 and straight-alpha ARGB32. Each
 * public operation first brings its images through normaliseFormat, then works on raw 32-bit rows.
 * Blending uses div255 rounding. blendOpaque is used when the target has no alpha, and
 * blendStraight is the straight-alpha source-over. compositeRowOntoMatte is shared by flattenAlpha
 * and the BMP and JPEG writers, which drop alpha the same way.
 */
#include "imgx/ImageCompose.h"

#include "imgx/RowWiden.h"

#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace imgx {

namespace {

// Rounds to the nearest: 255 * 255 gives 255 exactly, and 128 * 255 + 127 gives 32767 / 255 = 128.
inline uint32_t div255(uint32_t v) { return (v + 127) / 255; }

// Alpha takes no part in the comparison; each colour channel must lie within tolerance on its own.
inline bool nearColour(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The result is always opaque. Red 255 over 0 at a = 128 gives (32640 + 127) / 255 = 128.
inline QRgb blendOpaque(QRgb dst, QRgb src, uint32_t a)
{
    const uint32_t na = 255 - a;
    return qRgb(int(div255(qRed(src) * a + qRed(dst) * na)),
                int(div255(qGreen(src) * a + qGreen(dst) * na)),
                int(div255(qBlue(src) * a + qBlue(dst) * na)));
}

// Source-over with straight alpha on both sides.
inline QRgb blendStraight(QRgb dst, QRgb src, uint32_t a)
{
    // Over a fully transparent destination, dw is 0 and outA is a, so the source colour comes
    // through unchanged.
    const uint32_t da = uint32_t(qAlpha(dst));
    const uint32_t dw = div255(da * (255 - a));  // what is left of the destination
    const uint32_t outA = a + dw;
    // Both sides being transparent gives transparent black rather than a division by zero.
    if (outA == 0)
        return 0;
    auto mix = [&](uint32_t s, uint32_t d) { return (s * a + d * dw + outA / 2) / outA; };
    return qRgba(int(mix(qRed(src), qRed(dst))), int(mix(qGreen(src), qGreen(dst))),
                 int(mix(qBlue(src), qBlue(dst))), int(outA));
}

bool hasAlphaFormat(const QImage &image) { return image.format() == QImage::Format_ARGB32; }

// A picture in one of the two working formats, copied only when the source is in another.
QImage workingCopy(const QImage &source)
{
    QImage copy = source;
    normaliseFormat(copy);
    return copy;
}

} // namespace

// BGR888 goes through the kit's own widening; every other format is converted by Qt, to ARGB32
// only when it carries alpha.
void normaliseFormat(QImage &image)
{
    if (image.isNull())
        return;
    const QImage::Format f = image.format();
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32)
        return;
    if (f == QImage::Format_BGR888) {
        image = widenBgr888(image);
        return;
    }
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

ImgxStatus drawImage(QImage &target, const QImage &top, int x, int y, int opacity,
                     std::optional<QRgb> transparent, int tolerance)
{
    if (target.isNull() || top.isNull())
        return ImgxStatus::failure(QStringLiteral("No Image Data"));
    normaliseFormat(target);
    const QImage src = workingCopy(top);
    // Clipping handles negative offsets as well: for x = -3 the area starts at target column 0 and
    // the source read starts at its column 3.
    const QRect area = QRect(x, y, src.width(), src.height()) & target.rect();
    if (area.isEmpty())
        return ImgxStatus::success();
    const uint32_t op = uint32_t(std::clamp(opacity, 0, 255));
    const bool straight = hasAlphaFormat(target);
    const bool srcAlpha = hasAlphaFormat(src);
    for (int ty = area.top(); ty <= area.bottom(); ++ty) {
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(ty - y)) + (area.left() - x);
        auto *d = reinterpret_cast<QRgb *>(target.scanLine(ty)) + area.left();
        for (int i = 0; i < area.width(); ++i) {
            if (transparent && nearColour(s[i], *transparent, tolerance))
                continue;
            // A source with alpha has its per-pixel alpha scaled by opacity; an opaque source uses
            // opacity alone.
            const uint32_t a = srcAlpha ? div255(uint32_t(qAlpha(s[i])) * op) : op;
            d[i] = straight ? blendStraight(d[i], s[i], a) : blendOpaque(d[i], s[i], a);
        }
    }
    return ImgxStatus::success();
}

ImgxStatus setAlphaFromMask(QImage &target, const QImage &mask, bool sizeToFit)
{
    if (target.isNull() || mask.isNull())
        return ImgxStatus::failure(QStringLiteral("No Image Data"));
    // The mask is scaled only when sizes differ and sizeToFit is set; otherwise it is read
    // unscaled from the top-left corner.
    QImage m = sizeToFit && mask.size() != target.size()
        ? mask.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        : mask;
    normaliseFormat(m);
    normaliseFormat(target);
    // A target converted from RGB32 starts with alpha 255, so the mask's grey level alone decides
    // the result.
    if (target.format() != QImage::Format_ARGB32)
        target.convertTo(QImage::Format_ARGB32);
    const int w = std::min(m.width(), target.width());
    const int h = std::min(m.height(), target.height());
    for (int y = 0; y < h; ++y) {
        const auto *ms = reinterpret_cast<const QRgb *>(m.constScanLine(y));
        auto *d = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Taking the minimum means a mask can only make a pixel more transparent.
            const int a = std::min(qAlpha(d[x]), greyLevel(ms[x]));
            d[x] = (d[x] & 0x00FFFFFFu) | (uint32_t(a) << 24);
        }
    }
    return ImgxStatus::success();
}

// dst may be the same row as src, as flattenAlpha passes it, because each pixel is read before it
// is written.
void compositeRowOntoMatte(const uint32_t *src, uint32_t *dst, int count, QRgb matte)
{
    for (int i = 0; i < count; ++i)
        dst[i] = blendOpaque(matte, src[i], uint32_t(qAlpha(src[i])));
}

ImgxStatus flattenAlpha(QImage &target, QRgb background)
{
    if (target.isNull())
        return ImgxStatus::failure(QStringLiteral("No Image Data"));
    normaliseFormat(target);
    if (!hasAlphaFormat(target))
        return ImgxStatus::success();
    for (int y = 0; y < target.height(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(target.scanLine(y));
        compositeRowOntoMatte(row, row, target.width(), background);
    }
    // The pixels are opaque now; relabelling the format keeps them where they are.
    target.reinterpretAsFormat(QImage::Format_RGB32);
    return ImgxStatus::success();
}

ImgxStatus replaceAlpha(QImage &target, const AlphaTable &table)
{
    // Fails on a null picture; otherwise the picture is normalised first, so any format that
    // carries alpha arrives as ARGB32.
    if (target.isNull())
        return ImgxStatus::failure(QStringLiteral("No Image Data"));
    normaliseFormat(target);
    if (!hasAlphaFormat(target))
        return ImgxStatus::failure(QStringLiteral("No Alpha Channel"));
    for (int y = 0; y < target.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < target.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (uint32_t(table[qAlpha(row[x])]) << 24);
    }
    return ImgxStatus::success();
}

// Maps each alpha k to 255 - k, so 0 and 255 swap.
AlphaTable invertedAlphaRamp()
{
    AlphaTable t{};
    for (int k = 0; k < 256; ++k)
        t[size_t(k)] = uint8_t(255 - k);
    return t;
}

} // namespace imgx
