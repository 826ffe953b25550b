#pragma once
// JPEG decoding through libjpeg-turbo's stream interface, from an open file or from bytes in
// memory: the header is read first, and the picture is then decoded row by row at the reduced
// size asked for, so neither a file's bytes nor the picture at its full size are ever held in
// memory. Every picture a JPEG file can hold is bounded before it costs much:
// - the declared size is checked against a byte cap before anything is allocated, and the
//   decoder's own work buffers are capped too, so a few bytes that declare a huge picture (a
//   decompression bomb) are refused instead of exhausting memory;
// - a picture of more than MaxScans scans is refused as soon as its scan after the last one
//   allowed starts, as libjpeg-turbo's own tools do (djpeg -maxscans): a progressive file with
//   thousands of scans would otherwise take minutes of processor time for one picture.
// A decode no longer wanted ends as soon as its owner asks (setStopAsked), between two rows or
// two passes, reported as Cancelled, never as a fault of the file.
// Colour, grey and CMYK pictures all come out as Format_RGB32. A progressive picture decoded at
// 1/8 of its size (a thumbnail) is read without the scans the reduced transform does not use;
// should that decode fail, the file is read again from the picture's start with every scan,
// so a damaged file that the whole decode reads is never refused at 1/8 (a file that cannot be
// read again, such as a pipe, is read with every scan from the start).

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdio>
#include <functional>
#include <memory>

class JpegFileDecoder {
public:
    enum class Outcome {
        Ok,
        Unreadable,  // not a JPEG, damaged, too many scans, or it ends before its first picture data
        TooLarge,    // the picture would need more memory than allowed
        Cancelled,   // stopped because its owner asked; says nothing of the file
    };
    // Asked between the rows and the passes of a decode; true ends it as Cancelled. Called on
    // the decoding thread.
    using StopAsked = std::function<bool()>;

    // A real progressive picture has a dozen scans or so; a picture with more than this is
    // refused.
    static constexpr int MaxScans = 256;
    // The largest picture a phone camera takes (12000 x 9000): a progressive picture of this
    // size keeps all its coefficients in the decoder's work memory, and the work memory is
    // capped at what such a picture needs in 4:2:0. A picture that needs more is refused.
    static constexpr qint64 LargestProgressivePixels = qint64(12000) * 9000;
    static constexpr long WorkMemoryBytes = long(LargestProgressivePixels * 3 + 16 * 1024 * 1024);

    // Reads from `file` (not owned) at its current position.
    explicit JpegFileDecoder(std::FILE *file);
    // Reads from `bytes` (not copied: they must outlive the decoder).
    explicit JpegFileDecoder(QByteArrayView bytes);
    ~JpegFileDecoder();
    JpegFileDecoder(const JpegFileDecoder &) = delete;
    JpegFileDecoder &operator=(const JpegFileDecoder &) = delete;

    // Set before the decode; an empty one never stops it.
    void setStopAsked(StopAsked stopAsked);

    // Reads the header: size and colour space. Nothing is decoded yet.
    Outcome readHeader();
    QSize size() const { return m_size; }
    bool grey() const { return m_grey; }

    // After readHeader: decodes at the smallest of the reduced sizes (1/8 to 8/8) that still
    // covers minimumSize on both sides (the full size when none does; an empty minimumSize
    // means the full size), into a Format_RGB32 picture. Refused as TooLarge when that picture
    // would take more than maxBytes. A file cut short still gives its decoded part, the rest
    // grey, as a half-written picture is worth showing.
    Outcome decode(QSize minimumSize, qint64 maxBytes, QImage *out);

    // After readHeader: decodes at the full size in strips of StripRows rows, handing each row
    // (BGRA, `width` pixels) to `sink` as it comes; no row is kept after its strip. Refused as
    // TooLarge for a picture of more than maxPixels. For measuring a picture too large to hold.
    static constexpr int StripRows = 16;
    using StripSink = std::function<void(const unsigned char *row, int width)>;
    Outcome decodeStrips(qint64 maxPixels, const StripSink &sink);

    // The reason of the last failure, in libjpeg's words.
    const QString &lastError() const { return m_error; }

    // The bytes libjpeg was given to read so far: from a file, without the scans left out at
    // 1/8, and a second read after a failed one counted too; from memory, all of them. What
    // shows that a thumbnail's decode skipped what it should.
    qint64 bytesHandedOn() const;

private:
    struct Private;
    Outcome fail(Outcome outcome);
    // The owner asked to stop; the error text says so.
    bool stopped();

    std::unique_ptr<Private> d;
    QSize m_size;
    bool m_grey = false;
    QString m_error;
};
