#pragma once
// What the JPEG decoder feeds libjpeg with and how a decode leaves it: the error manager with
// our own failure codes, and the input source that can leave out the scans a 1/8 decode never
// uses. Only the decoder includes it.

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace jpegdecode {

// The codes of our own failures: a picture of too many scans, and a decode its owner stopped.
constexpr int TooManyScans = -1;
constexpr int StopAskedCode = -2;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code;
    char message[JMSG_LENGTH_MAX];
};

// Leaves the decode as an error does, for a picture of more than JpegFileDecoder::MaxScans scans.
[[noreturn]] void leaveWithTooManyScans(j_common_ptr cinfo);

// The file as libjpeg reads it, in blocks, as jpeg_stdio_src gives it; and, for a progressive
// picture decoded at 1/8 of its size, without the scans of AC coefficients that the 1 x 1
// reduced transform never uses. At 1/8 a block's pixel is its DC coefficient alone, so those
// scans (most of a progressive file, and most of the time its decode takes) are skipped as
// bytes instead of being decoded; the pixels come out the same. The scans of a component that
// is decoded at more than one pixel per block (the colour of a 4:2:0 picture, widened by the
// transform) stay, as do all DC scans. The markers are followed byte by byte, so a scan's end
// is found as the decoder would find it: inside a scan's data, 0xFF before a byte that starts
// no marker (a damaged restart marker, say) is still data, which the decoder steps over as it
// looks for the next restart marker.
class ScanFilter {
public:
    static constexpr size_t BlockBytes = 64 * 1024;

    jpeg_source_mgr pub{};

    explicit ScanFilter(std::FILE *file)
        : m_file(file)
    {
        pub.init_source = [](j_decompress_ptr) {};
        pub.fill_input_buffer = fill;
        pub.skip_input_data = skip;
        pub.resync_to_restart = jpeg_resync_to_restart;
        pub.term_source = [](j_decompress_ptr) {};
    }

    // From the next block on, the AC scans of the components marked here are left out.
    void dropAcScansOf(int componentId)
    {
        m_droppable[componentId & 0xFF] = true;
        m_dropping = true;
    }
    bool dropping() const { return m_dropping; }
    // The bytes handed to the decoder so far: what it was given to read of the file.
    long long handedOn() const { return m_handedOn; }

private:
    enum class State { Between, MarkerCode, Length, Segment, ScanHeader, ScanHeaderRest, Entropy, Tail };

    static ScanFilter *self(j_decompress_ptr cinfo) { return reinterpret_cast<ScanFilter *>(cinfo->src); }

    static boolean fill(j_decompress_ptr cinfo);
    static void skip(j_decompress_ptr cinfo, long count);

    void put(const unsigned char *bytes, size_t count);
    void putHeld();

    // The scan whose header is held: kept or left out.
    bool dropScan() const;

    // Runs a block through the marker states; returns the bytes kept, in m_out.
    size_t filter(j_decompress_ptr cinfo, size_t count);

    std::FILE *m_file;
    bool m_readAny = false;
    bool m_dropping = false;
    bool m_droppable[256] = {};
    State m_state = State::Between;
    bool m_inScan = false;    // the marker code read comes after a scan's data
    bool m_skipping = false;  // the current scan is left out
    int m_scans = 0;  // every scan header seen, those left out too
    int m_lengthBytes = 0;
    size_t m_segmentLeft = 0;
    unsigned char m_held[16] = {};
    size_t m_heldCount = 0;
    size_t m_outCount = 0;
    long long m_handedOn = 0;
    unsigned char m_in[BlockBytes];
    // A block's bytes and the few held back from the block before it.
    unsigned char m_out[BlockBytes + sizeof m_held];
};

} // namespace jpegdecode
