/*
 * JPEG encoding through TurboJPEG and decoding through JpegFileDecoder. The encoder creates its
 * compressor handle on first use and grows one output buffer that later calls reuse. encode
 * matches the QImage's row layout to a TurboJPEG pixel format, compresses straight into that
 * buffer, and records the byte count that lastOutput exposes. The decoder's methods each run a new
 * JpegFileDecoder over the given bytes and leave failure text in m_error.
 */
#include "imgx/JpegCodec.h"

#include "imgx/JpegFileDecoder.h"

#include <QImageReader>
#include <turbojpeg.h>

#include <limits>

namespace {

// QImage's 32-bit formats keep a pixel as one native-endian word 0xAARRGGBB.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int kEncodeFormat = TJPF_BGRX;
#else
// A big-endian word 0xAARRGGBB lies in memory as A, R, G, B, which is XRGB with the alpha byte
// skipped.
constexpr int kEncodeFormat = TJPF_XRGB;
#endif

// The TurboJPEG pixel format that reads a QImage's rows as they are, or -1.
int encodeFormatOf(QImage::Format f)
{
    switch (f) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return kEncodeFormat;
    case QImage::Format_BGR888: return TJPF_BGR;
    case QImage::Format_RGB888: return TJPF_RGB;
    default: return -1;
    }
}

int dctFlags(JpegDctMethod dct)
{
    // libjpeg-turbo's float DCT is no more accurate than its integer one and slower, so the
    // float setting uses the accurate integer transform.
    return dct == JpegDctMethod::Fast ? TJFLAG_FASTDCT : TJFLAG_ACCURATEDCT;
}

} // namespace

JpegEncoder::~JpegEncoder()
{
    if (m_buffer)
        tjFree(m_buffer);
    if (m_handle)
        tjDestroy(m_handle);
}

bool JpegEncoder::ensureHandle()
{
    if (!m_handle)
        m_handle = tjInitCompress();
    return m_handle != nullptr;
}

// The buffer only grows, never shrinks. tjBufSize gives the worst-case 4:2:0 output size and
// returns -1 for dimensions it rejects.
bool JpegEncoder::ensureBuffer(int width, int height)
{
    const unsigned long needed = tjBufSize(width, height, TJSAMP_420);
    if (needed == static_cast<unsigned long>(-1))
        return false;
    if (m_buffer && m_capacity >= needed)
        return true;
    if (m_buffer)
        tjFree(m_buffer);
    // tjAlloc takes an int, so a requirement above INT_MAX is refused rather than truncated.
    m_buffer = needed <= 0x7FFFFFFFul ? tjAlloc(static_cast<int>(needed)) : nullptr;
    m_capacity = m_buffer ? needed : 0;
    return m_buffer != nullptr;
}

ImgxStatus JpegEncoder::encode(const QImage &image, int quality, JpegDctMethod dct)
{
    // Clearing the size first means a failed encode leaves lastOutput empty instead of showing the
    // previous frame.
    m_size = 0;
    if (image.isNull())
        return ImgxStatus::failure(QStringLiteral("No Image Data"));
    const int pixelFormat = encodeFormatOf(image.format());
    if (pixelFormat < 0)
        return ImgxStatus::failure(QStringLiteral("Unsupported Image Format"));
    if (!ensureHandle())
        return ImgxStatus::failure(QStringLiteral("JPEG compressor unavailable"));
    if (!ensureBuffer(image.width(), image.height()))
        return ImgxStatus::failure(QStringLiteral("Out Of Memory"));
    // With TJFLAG_NOREALLOC, TurboJPEG writes only into m_buffer and returns the used length in
    // size. The tjBufSize bound guarantees the output fits.
    unsigned long size = m_capacity;
    // Out-of-range qualities are clamped: 0 becomes 1, and 150 becomes 100.
    const int q = qBound(1, quality, 100);
    // constBits() does not detach, so a frame shared with its consumers is read in place.
    const int rc = tjCompress2(m_handle, image.constBits(), image.width(),
                               static_cast<int>(image.bytesPerLine()), image.height(),
                               pixelFormat, &m_buffer, &size, TJSAMP_420, q,
                               TJFLAG_NOREALLOC | dctFlags(dct));
    if (rc != 0)
        return ImgxStatus::failure(QString::fromLatin1(tjGetErrorStr2(m_handle)));
    m_size = size;
    return ImgxStatus::success();
}

bool JpegDecoder::looksLikeJpeg(QByteArrayView data)
{
    // A JPEG begins with the start-of-image marker FF D8, and the next marker's FF follows it.
    return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8
        && uchar(data[2]) == 0xFF;
}

bool JpegDecoder::readHeader(QByteArrayView data, Header *header)
{
    JpegFileDecoder decoder(data);
    if (decoder.readHeader() != JpegFileDecoder::Outcome::Ok) {
        m_error = decoder.lastError();
        return false;
    }
    header->width = decoder.size().width();
    header->height = decoder.size().height();
    header->grey = decoder.grey();
    return true;
}

QImage JpegDecoder::decode(QByteArrayView data)
{
    return decodeScaled(data, QSize());
}

QSize JpegDecoder::scaledDecodeSize(QSize fullSize, QSize minimumSize)
{
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    // If no reduction covers minimumSize, the full size is returned. For example, 4000x3000 with a
    // minimum of 400x300 gives 1/8, which is 500x375, since that is the smallest area that still
    // covers it.
    QSize best = fullSize;
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom)
            continue;  // enlargements are never what a reduced decode wants
        // TJSCALED rounds up, so 1/8 of 4001 gives 501.
        const QSize s(TJSCALED(fullSize.width(), f), TJSCALED(fullSize.height(), f));
        if (s.width() >= minimumSize.width() && s.height() >= minimumSize.height()
            && qint64(s.width()) * s.height() < qint64(best.width()) * best.height())
            best = s;
    }
    return best;
}

QImage JpegDecoder::decodeScaled(QByteArrayView data, QSize minimumSize, QSize *fullSize)
{
    // A few bytes of header can claim gigapixels; the same cap as Qt's own readers applies.
    const qint64 limitMiB = QImageReader::allocationLimit();
    // The limit is in MiB, and zero or less means no cap. For example, 256 allows 268435456 bytes.
    const qint64 maxBytes = limitMiB > 0 ? limitMiB * 1024 * 1024 : std::numeric_limits<qint64>::max();
    JpegFileDecoder decoder(data);
    JpegFileDecoder::Outcome outcome = decoder.readHeader();
    QImage out;
    if (outcome == JpegFileDecoder::Outcome::Ok) {
        // fullSize is filled once the header reads, even when the decode then fails.
        if (fullSize)
            *fullSize = decoder.size();
        outcome = decoder.decode(minimumSize, maxBytes, &out);
    }
    if (outcome != JpegFileDecoder::Outcome::Ok) {
        // TooLarge gets a fixed message, while other failures keep libjpeg's text.
        m_error = outcome == JpegFileDecoder::Outcome::TooLarge ? QStringLiteral("Image too large")
                                                                 : decoder.lastError();
        return {};
    }
    return out;
}
