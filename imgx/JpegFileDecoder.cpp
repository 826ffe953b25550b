#include "imgx/JpegFileDecoder.h"

#include <csetjmp>
#include <jerror.h>
#include <jpeglib.h>

namespace {

// The most the decoder may take for its own work buffers. A progressive picture keeps all its
// coefficients (about 3 bytes per pixel for 4:2:0), so this still admits 40-megapixel photos;
// beyond it libjpeg-turbo stops with an error instead of allocating.
constexpr long WorkMemoryBytes = 128L * 1024 * 1024;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void exitWithError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    err->code = cinfo->err->msg_code;
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (a file cut short, a few stray bytes) are not printed; the picture goes on.
extern "C" void stayQuiet(j_common_ptr) {}

} // namespace

// The libjpeg structures. The functions that call into libjpeg keep only plain values in
// their frames, as libjpeg leaves them by a long jump on an error.
struct JpegFileDecoder::Private {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    std::FILE *file = nullptr;
    bool created = false;

    ~Private()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }

    bool readHeader()
    {
        if (setjmp(err.jump))
            return false;
        if (!created) {
            jpeg_create_decompress(&cinfo);
            created = true;
        }
        cinfo.mem->max_memory_to_use = WorkMemoryBytes;
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        return true;
    }

    // Picks the reduced size and returns it; (0, 0) on an error.
    bool prepare(int minWidth, int minHeight, int *width, int *height)
    {
        if (setjmp(err.jump))
            return false;
        cinfo.out_color_space = JCS_EXT_BGRA;
        cinfo.scale_denom = 8;
        cinfo.scale_num = 8;
        if (minWidth > 0 && minHeight > 0) {
            for (unsigned num = 1; num < 8; ++num) {
                cinfo.scale_num = num;
                jpeg_calc_output_dimensions(&cinfo);
                if (int(cinfo.output_width) >= minWidth && int(cinfo.output_height) >= minHeight)
                    break;
                cinfo.scale_num = 8;
            }
        }
        jpeg_calc_output_dimensions(&cinfo);
        *width = int(cinfo.output_width);
        *height = int(cinfo.output_height);
        return true;
    }

    bool readRows(unsigned char *bits, long bytesPerLine, int height)
    {
        if (setjmp(err.jump))
            return false;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height
               && int(cinfo.output_scanline) < height) {
            JSAMPROW row = bits + long(cinfo.output_scanline) * bytesPerLine;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        // Not jpeg_finish_decompress: it would read on to the end marker, through whatever
        // follows the picture in the file.
        jpeg_abort_decompress(&cinfo);
        return true;
    }
};

JpegFileDecoder::JpegFileDecoder(std::FILE *file)
    : d(std::make_unique<Private>())
{
    d->file = file;
    jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = exitWithError;
    d->err.pub.output_message = stayQuiet;
    d->cinfo.err = &d->err.pub;
}

JpegFileDecoder::~JpegFileDecoder() = default;

JpegFileDecoder::Outcome JpegFileDecoder::fail(Outcome outcome)
{
    m_error = QString::fromLocal8Bit(d->err.message);
    if (outcome == Outcome::Unreadable && d->err.code == JERR_OUT_OF_MEMORY)
        return Outcome::TooLarge;
    if (outcome == Outcome::Unreadable && d->err.code == JERR_NO_BACKING_STORE)
        return Outcome::TooLarge;
    if (outcome == Outcome::Unreadable && d->err.code == JERR_CONVERSION_NOTIMPL)
        return Outcome::UnsupportedColour;
    return outcome;
}

JpegFileDecoder::Outcome JpegFileDecoder::readHeader()
{
    if (!d->file || !d->readHeader())
        return fail(Outcome::Unreadable);
    m_size = QSize(int(d->cinfo.image_width), int(d->cinfo.image_height));
    m_grey = d->cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK) {
        m_error = QStringLiteral("CMYK picture");
        return Outcome::UnsupportedColour;
    }
    return Outcome::Ok;
}

JpegFileDecoder::Outcome JpegFileDecoder::decode(QSize minimumSize, qint64 maxBytes, QImage *out)
{
    int width = 0, height = 0;
    if (m_size.isEmpty()
        || !d->prepare(minimumSize.width(), minimumSize.height(), &width, &height))
        return fail(Outcome::Unreadable);
    if (width <= 0 || height <= 0)
        return fail(Outcome::Unreadable);
    if (qint64(width) * height * 4 > maxBytes) {
        m_error = QStringLiteral("Image too large: %1 x %2").arg(m_size.width()).arg(m_size.height());
        return Outcome::TooLarge;
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        m_error = QStringLiteral("Out Of Memory");
        return Outcome::TooLarge;
    }
    if (!d->readRows(image.bits(), long(image.bytesPerLine()), height))
        return fail(Outcome::Unreadable);
    *out = std::move(image);
    return Outcome::Ok;
}
