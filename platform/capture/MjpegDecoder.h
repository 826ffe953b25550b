#pragma once
// Decodes the JPEG frames of an MJPEG camera straight into a bottom-up 24-bit DIB with
// libjpeg-turbo, as a Windows driver decoding MJPEG would deliver them. One decoder handle is
// kept for the camera's life.

#include "platform/capture/CaptureTypes.h"

namespace j9cap {

class MjpegDecoder {
public:
    MjpegDecoder();
    ~MjpegDecoder();
    MjpegDecoder(const MjpegDecoder &) = delete;
    MjpegDecoder &operator=(const MjpegDecoder &) = delete;

    // False with an error text for a frame that is not a decodable JPEG.
    bool decode(const uint8_t *data, size_t size, DeliveredFrame &out, QString *error);

private:
    void *m_handle = nullptr;
};

} // namespace j9cap
