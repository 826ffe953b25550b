/*
 * Decodes each JPEG into out as a bottom-up BGR 24-bit DIB, through one libjpeg-turbo handle
 * created with the object and destroyed with it. If creating the handle failed, every decode
 * fails. Errors come back as false plus the optional error text.
 */
#include "platform/capture/MjpegDecoder.h"

#include "common/Messages.h"

#include <turbojpeg.h>

#include <climits>

namespace j9cap {

MjpegDecoder::MjpegDecoder() : m_handle(tjInitDecompress()) {}

MjpegDecoder::~MjpegDecoder()
{
    if (m_handle)
        tjDestroy(m_handle);
}

bool MjpegDecoder::decode(const uint8_t *data, size_t size, DeliveredFrame &out, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!m_handle)
        return fail(Messages::text("JpegDecoderMissing", "JPEG decoder not available"));
    // The library takes the size as unsigned long, so larger sizes are refused rather than
    // truncated.
    if (!data || size == 0 || size > ULONG_MAX)
        return fail(Messages::text("EmptyJpegFrame", "empty JPEG frame"));
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    auto *src = const_cast<unsigned char *>(data);
    if (tjDecompressHeader3(m_handle, src, static_cast<unsigned long>(size), &w, &h, &subsamp, &colorspace) != 0)
        return fail(QString::fromLatin1(tjGetErrorStr2(m_handle)));
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return fail(Messages::text("JpegFrameSize", "JPEG frame of %1 x %2").arg(w).arg(h));
    const int stride = int(dibStride(w, 24));
    out.bytes.resize(size_t(stride) * size_t(h));
    // Rows are padded to 32-bit words, so width 641 gives 1924 bytes, not 1923. Only fatal errors
    // fail here: a frame that decodes with warnings is still delivered.
    if (tjDecompress2(m_handle, src, static_cast<unsigned long>(size), out.bytes.data(), w, stride, h, TJPF_BGR,
                      TJFLAG_BOTTOMUP) != 0
        && tjGetErrorCode(m_handle) == TJERR_FATAL)
        return fail(QString::fromLatin1(tjGetErrorStr2(m_handle)));
    out.header = BitmapInfoHeader{w, h, 24, kBiRgb, uint32_t(out.bytes.size())};
    return true;
}

} // namespace j9cap
