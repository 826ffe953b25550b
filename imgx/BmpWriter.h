#pragma once
// Windows bitmap files as the kit writes them: 24 bits a pixel, rows bottom-up and padded to
// four bytes, no palette and no compression, which every picture program reads.

#include <QByteArray>
#include <QImage>

namespace imgx {

// The whole file. A picture with alpha is composited onto the matte colour first, since the
// file keeps no alpha. Empty for a null picture.
QByteArray encodeBmp24(const QImage &image, QRgb matte);

} // namespace imgx
