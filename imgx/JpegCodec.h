#pragma once
// JPEG encode through the TurboJPEG API, and decode from bytes in memory through the bounded
// stream decoder (JpegFileDecoder: size, work memory and scans capped). The encoder reads the rows of a
// QImage in place (BGRX, BGRA whose alpha it ignores, or 24-bit BGR), so a frame is never copied on its
// way to JPEG; it keeps its compressor handle and its output buffer from one frame to the
// next, so the per-frame path allocates nothing once the buffer has grown to the frame size.

#include "imgx/ImgxStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <cstddef>

// How the forward DCT is computed: the kit's attribute values.
enum class JpegDctMethod { Accurate = 0, Fast = 1, Float = 2 };

class JpegEncoder {
public:
    JpegEncoder() = default;
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder &) = delete;
    JpegEncoder &operator=(const JpegEncoder &) = delete;

    // Encodes a Format_RGB32, Format_ARGB32(_Premultiplied), Format_BGR888 or Format_RGB888
    // image as baseline JFIF with 4:2:0 chroma, reading its rows in place. Alpha is not looked at: callers composite first. On success the bytes are
    // in lastOutput() until the next call.
    ImgxStatus encode(const QImage &image, int quality, JpegDctMethod dct = JpegDctMethod::Accurate);
    QByteArrayView lastOutput() const
    {
        return QByteArrayView(reinterpret_cast<const char *>(m_buffer), qsizetype(m_size));
    }
    size_t bufferCapacity() const { return m_capacity; }

private:
    bool ensureHandle();
    bool ensureBuffer(int width, int height);

    void *m_handle = nullptr;
    unsigned char *m_buffer = nullptr;
    unsigned long m_capacity = 0;
    unsigned long m_size = 0;
};

class JpegDecoder {
public:
    JpegDecoder() = default;
    ~JpegDecoder() = default;
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    struct Header {
        int width = 0;
        int height = 0;
        bool grey = false;
    };

    // Reads size and colour space without decoding.
    bool readHeader(QByteArrayView data, Header *header);
    // Decodes into a new Format_RGB32 image (grey and CMYK JPEGs become RGB) within Qt's
    // allocation limit. Null on failure,
    // with the reason in lastError().
    QImage decode(QByteArrayView data);
    // Decodes at the smallest of libjpeg-turbo's reduced sizes (1/2, 1/4, 1/8 and the like)
    // that still covers minimumSize on both sides, so a thumbnail never costs the whole
    // picture's memory and colour conversion. fullSize, when given, gets the picture's own
    // size. Null on failure, with the reason in lastError().
    QImage decodeScaled(QByteArrayView data, QSize minimumSize, QSize *fullSize = nullptr);
    // The reduced size decodeScaled picks for a picture of fullSize.
    static QSize scaledDecodeSize(QSize fullSize, QSize minimumSize);
    const QString &lastError() const { return m_error; }

    // True when the bytes start with a JPEG start-of-image marker.
    static bool looksLikeJpeg(QByteArrayView data);

private:
    QString m_error;
};
