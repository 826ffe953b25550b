#pragma once
// Pixel operations that combine pictures and work on the alpha channel. They take images of
// Format_RGB32 (opaque) or Format_ARGB32 (straight alpha) and keep them in one of those two
// formats, so the JPEG encoder and QPainter can work on the result in place.

#include "imgx/ImgxStatus.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <optional>

namespace imgx {

using AlphaTable = std::array<uint8_t, 256>;

// Brings any QImage to Format_RGB32 or Format_ARGB32, converting only when needed.
void normaliseFormat(QImage &image);

// Draws top onto target with its top-left corner at (x, y), clipped to the target. The top
// picture's own alpha is multiplied by opacity (0..255). Pixels whose red, green and blue each
// lie within tolerance of the transparent colour are left out.
ImgxStatus drawImage(QImage &target, const QImage &top, int x, int y, int opacity,
                     std::optional<QRgb> transparent, int tolerance);

// Gives target an alpha channel from the mask's grey levels (white opaque, black clear).
// The mask lies at the top-left corner, or is scaled to the target's size when sizeToFit.
// Where a pixel already has alpha the more transparent value wins; pixels outside an unscaled
// mask keep their alpha.
ImgxStatus setAlphaFromMask(QImage &target, const QImage &mask, bool sizeToFit);

// Stamps target onto the background colour by its alpha and removes the alpha channel.
// A picture without alpha is left as it is.
ImgxStatus flattenAlpha(QImage &target, QRgb background);

// Each alpha value a becomes table[a]. Fails on a picture without an alpha channel.
ImgxStatus replaceAlpha(QImage &target, const AlphaTable &table);

// The table that turns alpha a into 255 - a.
AlphaTable invertedAlphaRamp();

// One row of straight-alpha pixels composited onto an opaque matte colour.
void compositeRowOntoMatte(const uint32_t *src, uint32_t *dst, int count, QRgb matte);

// The grey level of a colour, as a mask reads it.
inline int greyLevel(QRgb c)
{
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000;
}

} // namespace imgx
