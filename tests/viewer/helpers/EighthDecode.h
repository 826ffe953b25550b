#pragma once
// A JPEG decoded at 1/8 of its size, as a thumbnail is: from a file, through the source that
// leaves out the scans a 1/8 decode never uses, or from memory, where every scan is read.

#include "imgx/JpegFileDecoder.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdio>
#include <limits>

namespace eighthdecode {

struct Eighth {
    bool tried = false;  // false: the header is unreadable, or the picture too large to try
    JpegFileDecoder::Outcome outcome = JpegFileDecoder::Outcome::Unreadable;
    QImage image;
    qint64 handedOn = 0;  // the bytes the decoder was given
    QString error;
};

constexpr qint64 AnyPixels = std::numeric_limits<qint64>::max();

// One pixel is covered at every size, so the smallest, 1/8, is taken. A picture of more than
// maxPixels is not decoded.
inline Eighth decode(JpegFileDecoder &decoder, qint64 maxPixels = AnyPixels)
{
    Eighth out;
    out.outcome = decoder.readHeader();
    if (out.outcome == JpegFileDecoder::Outcome::Ok
        && qint64(decoder.size().width()) * decoder.size().height() <= maxPixels) {
        out.tried = true;
        out.outcome = decoder.decode(QSize(1, 1), qint64(1) << 30, &out.image);
    }
    out.handedOn = decoder.bytesHandedOn();
    out.error = decoder.lastError();
    return out;
}

// From a file, so through the filter; the file is held in memory.
inline Eighth fromFile(QByteArray bytes, qint64 maxPixels = AnyPixels)
{
    std::FILE *file = fmemopen(bytes.data(), size_t(bytes.size()), "rb");
    if (!file)
        return {};
    Eighth out;
    {
        JpegFileDecoder decoder(file);
        out = decode(decoder, maxPixels);
    }
    std::fclose(file);
    return out;
}

// From memory: every scan is read.
inline Eighth fromMemory(const QByteArray &bytes, qint64 maxPixels = AnyPixels)
{
    JpegFileDecoder decoder{QByteArrayView(bytes)};
    return decode(decoder, maxPixels);
}

} // namespace eighthdecode
