#include "imgx/JpegCodec.h"

#include <QImageReader>
#include <turbojpeg.h>

namespace {

// QImage's 32-bit formats keep a pixel as one native-endian word 0xAARRGGBB.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int kEncodeFormat = TJPF_BGRX;
constexpr int kDecodeFormat = TJPF_BGRA;  // fills the fourth byte with 0xFF
#else
constexpr int kEncodeFormat = TJPF_XRGB;
constexpr int kDecodeFormat = TJPF_ARGB;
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

bool JpegEncoder::ensureBuffer(int width, int height)
{
    const unsigned long needed = tjBufSize(width, height, TJSAMP_420);
    if (needed == static_cast<unsigned long>(-1))
        return false;
    if (m_buffer && m_capacity >= needed)
        return true;
    if (m_buffer)
        tjFree(m_buffer);
    m_buffer = needed <= 0x7FFFFFFFul ? tjAlloc(static_cast<int>(needed)) : nullptr;
    m_capacity = m_buffer ? needed : 0;
    return m_buffer != nullptr;
}

ImgxStatus JpegEncoder::encode(const QImage &image, int quality, JpegDctMethod dct)
{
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
    unsigned long size = m_capacity;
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

JpegDecoder::~JpegDecoder()
{
    if (m_handle)
        tjDestroy(m_handle);
}

bool JpegDecoder::ensureHandle()
{
    if (!m_handle)
        m_handle = tjInitDecompress();
    return m_handle != nullptr;
}

bool JpegDecoder::looksLikeJpeg(QByteArrayView data)
{
    return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8
        && uchar(data[2]) == 0xFF;
}

bool JpegDecoder::readHeader(QByteArrayView data, Header *header)
{
    if (!ensureHandle() || data.isEmpty())
        return false;
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(m_handle, reinterpret_cast<const unsigned char *>(data.data()),
                            static_cast<unsigned long>(data.size()), &w, &h, &subsamp,
                            &colorspace) != 0) {
        m_error = QString::fromLatin1(tjGetErrorStr2(m_handle));
        return false;
    }
    header->width = w;
    header->height = h;
    header->grey = colorspace == TJCS_GRAY;
    return true;
}

QImage JpegDecoder::decode(QByteArrayView data)
{
    Header header;
    if (!readHeader(data, &header))
        return {};
    return decodeAt(data, QSize(header.width, header.height));
}

QSize JpegDecoder::scaledDecodeSize(QSize fullSize, QSize minimumSize)
{
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    QSize best = fullSize;
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom)
            continue;  // enlargements are never what a reduced decode wants
        const QSize s(TJSCALED(fullSize.width(), f), TJSCALED(fullSize.height(), f));
        if (s.width() >= minimumSize.width() && s.height() >= minimumSize.height()
            && qint64(s.width()) * s.height() < qint64(best.width()) * best.height())
            best = s;
    }
    return best;
}

QImage JpegDecoder::decodeScaled(QByteArrayView data, QSize minimumSize, QSize *fullSize)
{
    Header header;
    if (!readHeader(data, &header))
        return {};
    const QSize full(header.width, header.height);
    if (fullSize)
        *fullSize = full;
    return decodeAt(data, scaledDecodeSize(full, minimumSize));
}

QImage JpegDecoder::decodeAt(QByteArrayView data, QSize size)
{
    // A few bytes of header can claim gigapixels; the same cap as Qt's own readers applies.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes) {
        m_error = QStringLiteral("Image too large");
        return {};
    }
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull()) {
        m_error = QStringLiteral("Out Of Memory");
        return {};
    }
    // libjpeg-turbo picks its scaling factor from the requested width and height.
    if (tjDecompress2(m_handle, reinterpret_cast<const unsigned char *>(data.data()),
                      static_cast<unsigned long>(data.size()), out.bits(), size.width(),
                      static_cast<int>(out.bytesPerLine()), size.height(), kDecodeFormat,
                      TJFLAG_ACCURATEDCT) != 0
        && tjGetErrorCode(m_handle) == TJERR_FATAL) {
        // A warning (a truncated file, say) still leaves a usable picture.
        m_error = QString::fromLatin1(tjGetErrorStr2(m_handle));
        return {};
    }
    return out;
}
