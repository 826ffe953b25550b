#include "imgx/JpegFileDecoder.h"

#include "imgx/JpegScanFilter.h"

#include <csetjmp>
#include <jerror.h>
#include <jpeglib.h>

#include <QSemaphore>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using jpegdecode::ErrorManager;
using jpegdecode::ScanFilter;
using jpegdecode::StopAskedCode;

// A progressive picture keeps all its coefficients while it is decoded, up to WorkMemoryBytes
// for the largest. The decodes of all threads together hold at most this much of them at a
// time (as much as eight threads under the former cap of 128 MB); the others wait their turn.
constexpr int CoefficientBudgetMiB = 1024;

QSemaphore &coefficientBudget()
{
    static QSemaphore budget(CoefficientBudgetMiB);
    return budget;
}

// The coefficients of one decode, held against the budget from its start to its end. A
// picture that needs more than the work memory cap is refused by libjpeg without taking it.
class CoefficientHold {
public:
    explicit CoefficientHold(qint64 bytes)
        : m_mib(int(std::min<qint64>((bytes + (1 << 20) - 1) >> 20,
                                     (JpegFileDecoder::WorkMemoryBytes >> 20) + 1)))
    {
        if (m_mib > 0)
            coefficientBudget().acquire(m_mib);
    }
    ~CoefficientHold()
    {
        if (m_mib > 0)
            coefficientBudget().release(m_mib);
    }
    CoefficientHold(const CoefficientHold &) = delete;
    CoefficientHold &operator=(const CoefficientHold &) = delete;

private:
    int m_mib;
};

// libjpeg calls the progress monitor at least once per row of blocks while it reads the
// picture, scan after scan, and once per row it writes; past the last scan allowed, or when
// the decode's owner no longer wants it, it leaves the decode as an error does.
extern "C" void limitScans(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    const auto *stopAsked = static_cast<const JpegFileDecoder::StopAsked *>(cinfo->client_data);
    if (stopAsked && *stopAsked && (*stopAsked)()) {
        err->code = StopAskedCode;
        std::snprintf(err->message, sizeof err->message, "Decode stopped");
        std::longjmp(err->jump, 1);
    }
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > JpegFileDecoder::MaxScans)
        jpegdecode::leaveWithTooManyScans(cinfo);
}

extern "C" void exitWithError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    err->code = cinfo->err->msg_code;
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (a file cut short, a few stray bytes) are not printed; the picture goes on.
extern "C" void stayQuiet(j_common_ptr) {}

// CMYK as Adobe's programs write it (and as Qt reads it): inverted, so that 255 is no ink.
void cmykToBgra(const unsigned char *in, unsigned char *out, unsigned width)
{
    for (unsigned i = 0; i < width; ++i, in += 4, out += 4) {
        const unsigned k = in[3];
        out[0] = static_cast<unsigned char>(k * in[2] / 255);
        out[1] = static_cast<unsigned char>(k * in[1] / 255);
        out[2] = static_cast<unsigned char>(k * in[0] / 255);
        out[3] = 0xFF;
    }
}

} // namespace

// The libjpeg structures. The functions that call into libjpeg keep only plain values in
// their frames, as libjpeg leaves them by a long jump on an error.
struct JpegFileDecoder::Private {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    JpegFileDecoder::StopAsked stopAsked;  // the progress monitor's, through client_data
    std::FILE *file = nullptr;
    long start = -1;  // where the picture starts in the file; -1 when it cannot be read again
    std::unique_ptr<ScanFilter> source;
    qint64 handedOnBefore = 0;  // by the sources the current one replaced
    QByteArrayView bytes;
    bool created = false;
    bool cmyk = false;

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
        cinfo.mem->max_memory_to_use = JpegFileDecoder::WorkMemoryBytes;
        progress.progress_monitor = limitScans;
        cinfo.progress = &progress;
        if (file) {
            start = std::ftell(file);
            source = std::make_unique<ScanFilter>(file);
            cinfo.src = &source->pub;
        } else
            jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.data()),
                         static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        return true;
    }

    // What the coefficients of the whole picture take when it comes in several scans (and
    // they must all be kept); 0 for a picture of one scan, decoded row by row.
    qint64 coefficientBytes() const
    {
        if (!cinfo.progressive_mode && cinfo.comps_in_scan >= cinfo.num_components)
            return 0;
        qint64 blocks = 0;
        for (int i = 0; i < cinfo.num_components; ++i) {
            const jpeg_component_info &c = cinfo.comp_info[i];
            const qint64 across = (qint64(c.width_in_blocks) + c.h_samp_factor - 1) / c.h_samp_factor * c.h_samp_factor;
            const qint64 down = (qint64(c.height_in_blocks) + c.v_samp_factor - 1) / c.v_samp_factor * c.v_samp_factor;
            blocks += across * down;
        }
        return blocks * qint64(sizeof(JBLOCK));
    }

    // Picks the reduced size and returns it; (0, 0) on an error.
    bool prepare(int minWidth, int minHeight, int *width, int *height)
    {
        if (setjmp(err.jump))
            return false;
        // CMYK comes out as CMYK, converted row by row below; all else straight as BGRA.
        cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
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
        if (source && start >= 0 && cinfo.progressive_mode && cinfo.scale_num == 1
            && cinfo.scale_denom == 8) {
            for (int i = 0; i < cinfo.num_components; ++i) {
                if (cinfo.comp_info[i].DCT_scaled_size == 1)
                    source->dropAcScansOf(cinfo.comp_info[i].component_id);
            }
            // Without them the decoder would guess the missing coefficients from the
            // neighbouring blocks, and the pixels would differ from a whole decode's.
            cinfo.do_block_smoothing = FALSE;
        }
        return true;
    }

    // At the full size, StripRows rows at a time into the decoder's own pool (freed with the
    // decode, also on an error), each strip handed to `sink` and then overwritten.
    bool readStrips(const JpegFileDecoder::StripSink &sink)
    {
        if (setjmp(err.jump))
            return false;
        cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
        cinfo.scale_num = 8;
        cinfo.scale_denom = 8;
        jpeg_start_decompress(&cinfo);
        const JDIMENSION width = cinfo.output_width;
        const auto common = reinterpret_cast<j_common_ptr>(&cinfo);
        JSAMPARRAY strip = (*cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, width * 4, StripRows);
        JSAMPARRAY bgra = cmyk ? (*cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, width * 4, StripRows) : strip;
        while (cinfo.output_scanline < cinfo.output_height) {
            JDIMENSION rows = 0;
            while (rows < StripRows && cinfo.output_scanline < cinfo.output_height)
                rows += jpeg_read_scanlines(&cinfo, strip + rows, StripRows - rows);
            for (JDIMENSION i = 0; cmyk && i < rows; ++i)
                cmykToBgra(strip[i], bgra[i], width);
            for (JDIMENSION i = 0; i < rows; ++i)
                sink(bgra[i], int(width));
        }
        jpeg_abort_decompress(&cinfo);
        return true;
    }

    // After a failed decode without some scans: the decode starts over from the picture's start
    // with every scan, as libjpeg may read what the filter could not follow (damage that a
    // byte-level filter cannot tell from a marker). Not after our own limits, nor when the
    // decoder ran out of memory, which it would again.
    bool retryWithEveryScan()
    {
        const unsigned scaleNum = cinfo.scale_num;
        const J_COLOR_SPACE space = cinfo.out_color_space;
        if (!source || !source->dropping() || err.code < 0 || err.code == JERR_OUT_OF_MEMORY
            || err.code == JERR_NO_BACKING_STORE || std::fseek(file, start, SEEK_SET) != 0)
            return false;
        if (setjmp(err.jump))
            return false;
        jpeg_abort_decompress(&cinfo);
        handedOnBefore += source->handedOn();
        source = std::make_unique<ScanFilter>(file);
        cinfo.src = &source->pub;
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = space;
        cinfo.scale_num = scaleNum;
        cinfo.scale_denom = 8;
        return true;
    }

    bool readRows(unsigned char *bits, long bytesPerLine, int height)
    {
        if (setjmp(err.jump))
            return false;
        jpeg_start_decompress(&cinfo);
        // The CMYK row, in the decoder's own pool: freed with the decode, also on an error.
        JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                               JPOOL_IMAGE, cinfo.output_width * 4, 1)
                                  : nullptr;
        while (cinfo.output_scanline < cinfo.output_height
               && int(cinfo.output_scanline) < height) {
            unsigned char *out = bits + long(cinfo.output_scanline) * bytesPerLine;
            JSAMPROW row = cmykRow ? cmykRow[0] : out;
            jpeg_read_scanlines(&cinfo, &row, 1);
            if (cmykRow)
                cmykToBgra(row, out, cinfo.output_width);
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
    // jpeg_create_decompress keeps it.
    d->cinfo.client_data = &d->stopAsked;
}

JpegFileDecoder::JpegFileDecoder(QByteArrayView bytes)
    : JpegFileDecoder(static_cast<std::FILE *>(nullptr))
{
    d->bytes = bytes;
}

JpegFileDecoder::~JpegFileDecoder() = default;

void JpegFileDecoder::setStopAsked(StopAsked stopAsked)
{
    d->stopAsked = std::move(stopAsked);
}

bool JpegFileDecoder::stopped()
{
    if (!d->stopAsked || !d->stopAsked())
        return false;
    m_error = QStringLiteral("Decode stopped");
    return true;
}

qint64 JpegFileDecoder::bytesHandedOn() const
{
    return d->source ? d->handedOnBefore + d->source->handedOn() : d->bytes.size();
}

JpegFileDecoder::Outcome JpegFileDecoder::fail(Outcome outcome)
{
    m_error = QString::fromLocal8Bit(d->err.message);
    if (d->err.code == StopAskedCode)
        return Outcome::Cancelled;
    if (outcome == Outcome::Unreadable && d->err.code == JERR_OUT_OF_MEMORY)
        return Outcome::TooLarge;
    if (outcome == Outcome::Unreadable && d->err.code == JERR_NO_BACKING_STORE)
        return Outcome::TooLarge;
    return outcome;
}

JpegFileDecoder::Outcome JpegFileDecoder::readHeader()
{
    if ((!d->file && d->bytes.isEmpty()) || !d->readHeader())
        return fail(Outcome::Unreadable);
    m_size = QSize(int(d->cinfo.image_width), int(d->cinfo.image_height));
    m_grey = d->cinfo.jpeg_color_space == JCS_GRAYSCALE;
    d->cmyk = d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
    return Outcome::Ok;
}

JpegFileDecoder::Outcome JpegFileDecoder::decodeStrips(qint64 maxPixels, const StripSink &sink)
{
    if (m_size.isEmpty())
        return fail(Outcome::Unreadable);
    if (stopped())
        return Outcome::Cancelled;
    if (qint64(m_size.width()) * m_size.height() > maxPixels) {
        m_error = QStringLiteral("Image too large: %1 x %2").arg(m_size.width()).arg(m_size.height());
        return Outcome::TooLarge;
    }
    const CoefficientHold hold(d->coefficientBytes());
    if (!d->readStrips(sink))
        return fail(Outcome::Unreadable);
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
    // Before the picture's memory is taken.
    if (stopped())
        return Outcome::Cancelled;
    if (qint64(width) * height * 4 > maxBytes) {
        m_error = QStringLiteral("Image too large: %1 x %2").arg(m_size.width()).arg(m_size.height());
        return Outcome::TooLarge;
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        m_error = QStringLiteral("Out Of Memory");
        return Outcome::TooLarge;
    }
    const CoefficientHold hold(d->coefficientBytes());
    if (!d->readRows(image.bits(), long(image.bytesPerLine()), height)
        && !(d->retryWithEveryScan() && d->readRows(image.bits(), long(image.bytesPerLine()), height)))
        return fail(Outcome::Unreadable);
    *out = std::move(image);
    return Outcome::Ok;
}
