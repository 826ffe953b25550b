#include "imgx/JpegScanFilter.h"

#include "imgx/JpegFileDecoder.h"

#include <jerror.h>

#include <algorithm>
#include <cstring>

namespace jpegdecode {

void leaveWithTooManyScans(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    err->code = TooManyScans;
    std::snprintf(err->message, sizeof err->message, "More than %d scans", JpegFileDecoder::MaxScans);
    std::longjmp(err->jump, 1);
}

boolean ScanFilter::fill(j_decompress_ptr cinfo)
{
    ScanFilter &f = *self(cinfo);
    size_t out = 0;
    while (out == 0) {
        const size_t got = std::fread(f.m_in, 1, BlockBytes, f.m_file);
        if (got == 0) {
            if (!f.m_readAny)
                ERREXIT(cinfo, JERR_INPUT_EMPTY);
            WARNMS(cinfo, JWRN_JPEG_EOF);
            f.m_out[0] = 0xFF;
            f.m_out[1] = JPEG_EOI;
            out = 2;
            break;
        }
        f.m_readAny = true;
        out = f.filter(cinfo, got);
    }
    f.m_handedOn += static_cast<long long>(out);
    f.pub.next_input_byte = f.m_out;
    f.pub.bytes_in_buffer = out;
    return TRUE;
}

void ScanFilter::skip(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr &src = *cinfo->src;
    while (count > long(src.bytes_in_buffer)) {
        count -= long(src.bytes_in_buffer);
        (*src.fill_input_buffer)(cinfo);
    }
    if (count > 0) {
        src.next_input_byte += count;
        src.bytes_in_buffer -= size_t(count);
    }
}

void ScanFilter::put(const unsigned char *bytes, size_t count)
{
    std::memcpy(m_out + m_outCount, bytes, count);
    m_outCount += count;
}

void ScanFilter::putHeld()
{
    put(m_held, m_heldCount);
    m_heldCount = 0;
}

bool ScanFilter::dropScan() const
{
    // FF DA, length (2), component count, a selector and table byte per component, Ss.
    const int components = m_held[4];
    const int spectralStart = m_held[5 + 2 * components];
    if (!m_dropping || spectralStart == 0)
        return false;
    for (int i = 0; i < components; ++i) {
        if (!m_droppable[m_held[5 + 2 * i]])
            return false;
    }
    return true;
}

size_t ScanFilter::filter(j_decompress_ptr cinfo, size_t count)
{
    m_outCount = 0;
    size_t r = 0;
    while (r < count) {
        const unsigned char *in = m_in + r;
        const size_t left = count - r;
        switch (m_state) {
        case State::Tail:
            put(in, left);
            r = count;
            break;
        case State::Between:
        case State::Entropy: {
            const void *ff = std::memchr(in, 0xFF, left);
            const size_t run = ff ? size_t(static_cast<const unsigned char *>(ff) - in) : left;
            if (!(m_state == State::Entropy && m_skipping))
                put(in, run);
            r += run;
            if (ff) {
                m_held[0] = 0xFF;
                m_heldCount = 1;
                m_inScan = m_state == State::Entropy;
                m_state = State::MarkerCode;
                ++r;
            }
            break;
        }
        case State::MarkerCode: {
            const unsigned char code = *in;
            ++r;
            if (code == 0xFF)
                break;  // a fill byte; the one held stands for all
            m_held[m_heldCount++] = code;
            if (m_inScan && (code < 0xC0 || (code >= JPEG_RST0 && code <= JPEG_RST0 + 7))) {
                // A stuffed byte, a restart marker or no marker at all: still the scan's
                // data. The decoder too takes a code below 0xC0 for damage there, and
                // skips it on its way to the next restart marker.
                if (!m_skipping)
                    putHeld();
                m_heldCount = 0;
                m_state = State::Entropy;
                break;
            }
            m_inScan = false;
            m_skipping = false;
            if (code == JPEG_EOI) {
                putHeld();
                m_state = State::Tail;
            } else if (code == 0x00 || code == 0x01 || (code >= JPEG_RST0 && code <= JPEG_RST0 + 7)
                       || code == 0xD8) {
                putHeld();
                m_state = State::Between;
            } else if (code == 0xDA) {
                // The decoder never sees the scans left out, so once some are, the limit is
                // kept here, with every scan counted from the file's start: the first block's
                // were handed on before dropping began, and count as much.
                if (++m_scans > JpegFileDecoder::MaxScans && m_dropping)
                    leaveWithTooManyScans(reinterpret_cast<j_common_ptr>(cinfo));
                m_state = State::ScanHeader;
            } else {
                putHeld();
                m_lengthBytes = 0;
                m_segmentLeft = 0;
                m_state = State::Length;
            }
            break;
        }
        case State::Length:
            put(in, 1);
            ++r;
            m_segmentLeft = (m_segmentLeft << 8) | *in;
            if (++m_lengthBytes == 2) {
                m_segmentLeft = m_segmentLeft >= 2 ? m_segmentLeft - 2 : 0;
                m_state = State::Segment;
            }
            break;
        case State::Segment:
        case State::ScanHeaderRest: {
            // A marker segment's body, or the end of a scan's header, whose scan data follows.
            const bool scanHeader = m_state == State::ScanHeaderRest;
            const size_t run = std::min(left, m_segmentLeft);
            if (!(scanHeader && m_skipping))
                put(in, run);
            r += run;
            m_segmentLeft -= run;
            if (m_segmentLeft == 0)
                m_state = scanHeader ? State::Entropy : State::Between;
            break;
        }
        case State::ScanHeader: {
            m_held[m_heldCount++] = *in;
            ++r;
            if (m_heldCount < 5)
                break;
            const int length = (m_held[2] << 8) | m_held[3];
            const int components = m_held[4];
            const size_t needed = size_t(4 + 1 + 2 * components + 1);  // up to Ss
            // The decoder takes only a header of Se and Ah/Al after Ss: a length of
            // 6 + 2 x components, which counts those two bytes but not FF DA, and so equals
            // the bytes needed up to Ss.
            if (components < 1 || components > 4 || length != int(needed)) {
                // Not a header the decoder takes either: handed on for it to refuse.
                putHeld();
                m_segmentLeft = 0;
                m_state = State::Between;
                break;
            }
            if (m_heldCount < needed)
                break;
            m_skipping = dropScan();
            if (!m_skipping)
                putHeld();
            m_heldCount = 0;
            m_segmentLeft = 2;  // Se and Ah/Al
            m_state = State::ScanHeaderRest;
            break;
        }
        }
    }
    return m_outCount;
}

} // namespace jpegdecode
