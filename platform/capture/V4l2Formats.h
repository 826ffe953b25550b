#pragma once
// Pure pieces of the V4L2 camera: which nodes are cameras, which pixel formats the server
// takes and how each is handed on, and the repacking of a V4L2 buffer into the layout a
// Windows driver delivers (packed YUV as "YUY2"/"UYVY", planar as "I420"/"YV12", RGB as
// bottom-up BI_RGB rows padded to 4 bytes; MJPEG decoded to 24-bit).

#include "platform/capture/CaptureTypes.h"

#include <optional>

namespace j9cap::v4l2 {

// A node that captures video by streaming; metadata and output-only nodes are not cameras.
// deviceCaps counts only when capabilities carries V4L2_CAP_DEVICE_CAPS.
bool isCaptureNode(uint32_t capabilities, uint32_t deviceCaps);

struct DeliveryFormat {
    uint32_t compression = 0;  // FOURCC or BI_RGB as delivered
    uint16_t bitCount = 0;
};
// nullopt for pixel formats the server does not take.
std::optional<DeliveryFormat> deliveryFormatFor(uint32_t pixelFormat);
// Lower is better: the order in which a camera's formats are tried when its current one is
// not taken.
int preferenceRank(uint32_t pixelFormat);
// The header of delivered frames of this pixel format and size.
BitmapInfoHeader deliveredHeader(uint32_t pixelFormat, int width, int height);

// Four printable characters of a FOURCC ("YUYV"); other bytes show as '?'.
QString fourccText(uint32_t fourcc);
// "Linux 6.1.55" style text of a V4L2 capability version.
QString versionText(const QString &driver, uint32_t version);

// Repacks one V4L2 buffer (rows of bytesPerLine) into `out`. MJPEG is not handled here.
// False with an error text when the buffer is shorter than its format needs.
bool repackFrame(uint32_t pixelFormat, const uint8_t *src, size_t size, int width, int height,
                 int bytesPerLine, DeliveredFrame &out, QString *error);

} // namespace j9cap::v4l2
