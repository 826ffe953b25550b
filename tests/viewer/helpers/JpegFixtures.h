#pragma once
// JPEG files written with libjpeg row by row, for pictures the project's own encoder does not
// make: progressive ones (with libjpeg's scans or a script of the test's own), phone-size ones
// (8160 x 6120 without holding the picture in memory), grey, 4:4:4 and CMYK ones, and
// progressive ones with empty scans appended (a crafted file that costs a decoder one pass over
// the picture per scan); where a file's scans lie, to damage or move them; and comment
// segments of any size, to move what follows them.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace jpegfixtures {

struct Options {
    bool progressive = false;
    bool cmyk = false;
    bool grey = false;
    bool fullChroma = false;  // 4:4:4 instead of 4:2:0
    // A progressive file's scans, instead of the ones jpeg_simple_progression picks.
    std::vector<jpeg_scan_info> scans;
    int quality = 85;
    bool detail = false;      // fine detail in every block instead of the faint pattern
    int restartInterval = 0;  // restart markers every so many MCUs
};

// The picture's colour at a pixel: a plain colour with a faint diagonal pattern, so the file
// has some detail to code but every part of the picture is close to `colour`.
inline void pixelAt(int x, int y, QColor colour, unsigned char *rgb)
{
    const int wobble = ((x + y) >> 4) & 7;
    rgb[0] = static_cast<unsigned char>(std::min(255, colour.red() + wobble));
    rgb[1] = static_cast<unsigned char>(std::min(255, colour.green() + wobble));
    rgb[2] = static_cast<unsigned char>(std::min(255, colour.blue() + wobble));
}

// Writes a size.width() x size.height() picture of `colour` to bytes.
inline QByteArray encode(QSize size, QColor colour, const Options &options = {})
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = options.cmyk ? 4 : options.grey ? 1 : 3;
    cinfo.in_color_space = options.cmyk ? JCS_CMYK : options.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (options.cmyk)
        jpeg_set_colorspace(&cinfo, JCS_YCCK);  // with the Adobe marker, as Photoshop saves
    if (options.fullChroma)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.progressive && options.scans.empty())
        jpeg_simple_progression(&cinfo);
    if (options.progressive && !options.scans.empty()) {
        cinfo.scan_info = options.scans.data();
        cinfo.num_scans = int(options.scans.size());
    }
    cinfo.restart_interval = static_cast<unsigned>(options.restartInterval);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(size.width()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < size.width(); ++x) {
            unsigned char rgb[3];
            pixelAt(x, y, colour, rgb);
            if (options.detail) {
                rgb[0] = static_cast<unsigned char>(rgb[0] ^ ((x * 7 + y * 3) & 63));
                rgb[1] = static_cast<unsigned char>(rgb[1] ^ ((x ^ y) & 31));
                rgb[2] = static_cast<unsigned char>(rgb[2] ^ ((x * y) & 127));
            }
            if (options.grey) {
                row[size_t(x)] = rgb[1];
            } else if (options.cmyk) {
                // Inverted CMYK as Adobe writes it: 255 is no ink; all the black in K.
                unsigned char *p = &row[size_t(x) * 4];
                p[0] = rgb[0];
                p[1] = rgb[1];
                p[2] = rgb[2];
                p[3] = 255;
            } else {
                unsigned char *p = &row[size_t(x) * 3];
                p[0] = rgb[0];
                p[1] = rgb[1];
                p[2] = rgb[2];
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(length));
    std::free(buffer);
    return out;
}

// A progressive file with `extra` scans added before its end marker. Each is a DC refinement
// scan of the first component without data: libjpeg accepts it (with warnings) and walks the
// whole picture for it, as a crafted file with a hundred thousand such scans makes it do.
inline QByteArray withEmptyScans(const QByteArray &progressive, int extra)
{
    const QByteArray scan("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x10", 10);
    QByteArray out = progressive.left(progressive.size() - 2);
    out.reserve(out.size() + qsizetype(extra) * scan.size() + 2);
    for (int i = 0; i < extra; ++i)
        out += scan;
    out += QByteArray("\xFF\xD9", 2);
    return out;
}

// Where a scan lies in a file: its header (from the FF DA marker on) and its coded data.
struct Scan {
    qsizetype header = 0;
    qsizetype data = 0;
    qsizetype end = 0;  // the marker after its data
    QList<qsizetype> restarts;  // the code byte of each restart marker in its data
    int components = 0;
    int firstComponent = 0;
    int spectralStart = 0;
    // Where its spectral start lies, the last byte of its header a decoder needs to tell
    // which coefficients it holds.
    qsizetype spectralStartAt() const { return header + 5 + 2 * components; }
};

// The scans of a file as a decoder finds them: marker segments are stepped over by their
// lengths, and a scan's data ends at the first marker that is neither a stuffed byte nor a
// restart marker.
inline QList<Scan> scansOf(const QByteArray &jpeg)
{
    const auto at = [&jpeg](qsizetype i) { return i < jpeg.size() ? int(uchar(jpeg[i])) : 0; };
    QList<Scan> scans;
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && at(i) == 0xFF && at(i + 1) != 0xD9) {
        const qsizetype length = (at(i + 2) << 8) | at(i + 3);
        if (at(i + 1) != 0xDA) {
            i += 2 + length;
            continue;
        }
        Scan scan;
        scan.header = i;
        scan.components = at(i + 4);
        scan.firstComponent = at(i + 5);
        scan.spectralStart = at(i + 5 + 2 * at(i + 4));
        i += 2 + length;
        scan.data = i;
        for (; i + 1 < jpeg.size(); ++i) {
            if (at(i) != 0xFF || at(i + 1) == 0x00)
                continue;
            if (at(i + 1) < 0xD0 || at(i + 1) > 0xD7)
                break;
            scan.restarts.append(i + 1);
        }
        scan.end = i;
        scans.append(scan);
    }
    return scans;
}

// The scans a decode at 1/8 reads as bytes only: those of the brightness's AC coefficients.
inline QList<Scan> brightnessAcScans(const QByteArray &jpeg)
{
    QList<Scan> out;
    for (const Scan &scan : scansOf(jpeg)) {
        if (scan.firstComponent == 1 && scan.spectralStart > 0)
            out.append(scan);
    }
    return out;
}

// Comment segments of `bytes` bytes in all, markers and lengths included (at least 4, the
// smallest segment): placed anywhere between a file's segments or scans, they move what follows
// by exactly that much and change nothing of the picture.
inline QByteArray comments(qsizetype bytes)
{
    constexpr qsizetype Largest = 2 + 0xFFFF;
    QByteArray out;
    while (bytes > 0) {
        // The last segment must keep at least the 4 bytes of an empty one.
        qsizetype size = std::min(bytes, Largest);
        if (bytes - size > 0 && bytes - size < 4)
            size -= 4;
        const qsizetype length = size - 2;
        out += QByteArray("\xFF\xFE", 2);
        out += char(length >> 8);
        out += char(length & 0xFF);
        out += QByteArray(length - 2, 'x');
        bytes -= size;
    }
    return out;
}

} // namespace jpegfixtures
