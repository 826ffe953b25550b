#pragma once
// A delivered frame as a picture, for the live preview and for saving a frame as a bitmap.
// Unlike the frame road's own conversion, this one pairs the chroma with the pixels the
// standard way (each YUV pair, each 2 x 2 block); colours use the same exact tables.

#include "platform/capture/CaptureTypes.h"

#include <QImage>

namespace j9cap {

// A null image when the format is not one of YUY2, UYVY, I420/IYUV, YV12 or BI_RGB 16/24/32,
// or when the bytes are fewer than the format needs.
QImage frameToImage(const uint8_t *data, size_t size, const BitmapInfoHeader &header);
inline QImage frameToImage(const DeliveredFrame &frame)
{
    return frameToImage(frame.bytes.data(), frame.bytes.size(), frame.header);
}

// Bytes a frame of this header needs; 0 when the format is unknown.
size_t frameBytesNeeded(const BitmapInfoHeader &header);

} // namespace j9cap
