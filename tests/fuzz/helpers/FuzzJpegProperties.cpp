// The JPEG property of the fuzz targets, apart from the others so that their targets need no
// image library.
#include "FuzzProperties.h"

#include "imgx/JpegFileDecoder.h"
#include "imgx/JpegScanFilter.h"
#include "viewer/helpers/EighthDecode.h"

#include <QByteArray>
#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace FuzzProperties {

namespace {

// A larger picture tells nothing more of the filter, and each of its scans would cost the
// fuzzer a walk over all its blocks.
constexpr qint64 LargestPixels = qint64(1) << 20;
constexpr qsizetype BlockBytes = qsizetype(jpegdecode::ScanFilter::BlockBytes);
constexpr qsizetype LargestSegment = 2 + 0xFFFF;

// Where the first scan's data starts, the segments before it stepped over by their lengths;
// 0 when the bytes are not laid out so.
qsizetype firstScanData(const QByteArray &jpeg)
{
    const auto at = [&jpeg](qsizetype i) { return i < jpeg.size() ? int(uchar(jpeg[i])) : 0; };
    if (at(0) != 0xFF || at(1) != 0xD8)
        return 0;
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && at(i) == 0xFF && at(i + 1) != 0xD9) {
        const bool scan = at(i + 1) == 0xDA;
        i += 2 + ((at(i + 2) << 8) | at(i + 3));
        if (scan)
            return i <= jpeg.size() ? i : 0;
    }
    return 0;
}

// The file with a comment segment after its start marker that puts its first scan's data
// "size mod 2048" bytes before the end of the filter's first block, as far as one segment
// reaches.
QByteArray movedToBlockEnd(const QByteArray &jpeg)
{
    const qsizetype data = firstScanData(jpeg);
    const qsizetype padding = BlockBytes - jpeg.size() % 2048 - data;
    if (data == 0 || padding < 4 || padding > LargestSegment)
        return jpeg;
    const qsizetype length = padding - 2;
    QByteArray comment("\xFF\xFE", 2);
    comment += char(length >> 8);
    comment += char(length & 0xFF);
    comment += QByteArray(length - 2, 'x');
    return jpeg.left(2) + comment + jpeg.mid(2);
}

using eighthdecode::Eighth;

Eighth fromFile(const QByteArray &bytes)
{
    return eighthdecode::fromFile(bytes, LargestPixels);
}

Eighth fromMemory(const QByteArray &bytes)
{
    return eighthdecode::fromMemory(bytes, LargestPixels);
}

struct PlainError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

extern "C" void leavePlain(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<PlainError *>(cinfo->err)->jump, 1);
}

extern "C" void quiet(j_common_ptr) {}

// libjpeg's part of plainEighth, with only plain values in its frame, which a long jump leaves.
bool readPlain(jpeg_decompress_struct &cinfo, PlainError &err, const QByteArray &bytes, QImage *out)
{
    if (setjmp(err.jump))
        return false;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    cinfo.do_block_smoothing = FALSE;
    jpeg_start_decompress(&cinfo);
    *out = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * 4, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        uchar *line = out->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, row, 1);
        const uchar *in = row[0];
        for (JDIMENSION x = 0; cmyk && x < cinfo.output_width; ++x, in += 4) {
            // Inverted, as Adobe writes it and the decoder reads it.
            line[4 * x] = uchar(in[3] * in[2] / 255);
            line[4 * x + 1] = uchar(in[3] * in[1] / 255);
            line[4 * x + 2] = uchar(in[3] * in[0] / 255);
            line[4 * x + 3] = 0xFF;
        }
        if (!cmyk)
            std::memcpy(line, in, size_t(cinfo.output_width) * 4);
    }
    jpeg_abort_decompress(&cinfo);
    return true;
}

// The picture at 1/8 from every scan, no coefficient guessed: what the filtered decode gives
// when it reads no scan a 1/8 decode uses differently. Null when libjpeg refuses the file.
QImage plainEighth(const QByteArray &bytes)
{
    jpeg_decompress_struct cinfo{};
    PlainError err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = leavePlain;
    err.pub.output_message = quiet;
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = JpegFileDecoder::WorkMemoryBytes;
    QImage out;
    if (!readPlain(cinfo, err, bytes, &out))
        out = QImage();
    jpeg_destroy_decompress(&cinfo);
    return out;
}

QString outcomeName(JpegFileDecoder::Outcome outcome)
{
    switch (outcome) {
    case JpegFileDecoder::Outcome::Ok:
        return QStringLiteral("Ok");
    case JpegFileDecoder::Outcome::Unreadable:
        return QStringLiteral("Unreadable");
    case JpegFileDecoder::Outcome::TooLarge:
        return QStringLiteral("TooLarge");
    case JpegFileDecoder::Outcome::Cancelled:
        return QStringLiteral("Cancelled");
    }
    return QStringLiteral("?");
}

} // namespace

QString eighthDecode(const uint8_t *data, size_t size)
{
    const QByteArray bytes = movedToBlockEnd(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (bytes.isEmpty())
        return {};
    const Eighth filtered = fromFile(bytes);
    if (!filtered.tried)
        return {};
    if (filtered.outcome == JpegFileDecoder::Outcome::Cancelled)
        return QStringLiteral("cancelled without being asked: %1").arg(filtered.error);
    const Eighth whole = fromMemory(bytes);
    const bool wholeRead = whole.tried && whole.outcome == JpegFileDecoder::Outcome::Ok;
    if (wholeRead && filtered.outcome != JpegFileDecoder::Outcome::Ok)
        return QStringLiteral("the whole decode reads it, the decode from a file gives %1 (%2)")
            .arg(outcomeName(filtered.outcome), filtered.error);
    if (filtered.outcome != JpegFileDecoder::Outcome::Ok)
        return {};
    if (wholeRead && filtered.image == whole.image)
        return {};
    const QImage plain = plainEighth(bytes);
    if (!plain.isNull() && filtered.image == plain)
        return {};
    if (!wholeRead && plain.isNull())
        return {};  // damage in scans left out, which only a decode of every scan meets
    return QStringLiteral("%1 x %2 pixels from a file, other than a decode of every scan gives")
        .arg(filtered.image.width()).arg(filtered.image.height());
}

} // namespace FuzzProperties
