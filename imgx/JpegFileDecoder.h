#pragma once
// JPEG decoding straight from an open file through libjpeg-turbo's stream interface: the
// header is read first, and the picture is then decoded row by row at the reduced size asked
// for, so neither the file's bytes nor the picture at its full size are ever held in memory.
// The declared size is checked against a byte cap before anything is allocated, and the
// decoder's own work buffers are capped too, so a few bytes that declare a huge picture (a
// decompression bomb) are refused instead of exhausting memory.

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdio>
#include <memory>

class JpegFileDecoder {
public:
    enum class Outcome {
        Ok,
        Unreadable,         // not a JPEG, damaged, or it ends before its first picture data
        TooLarge,           // the picture would need more memory than allowed
        UnsupportedColour,  // CMYK and the like: another reader may still manage
    };

    // Reads from `file` (not owned) at its current position.
    explicit JpegFileDecoder(std::FILE *file);
    ~JpegFileDecoder();
    JpegFileDecoder(const JpegFileDecoder &) = delete;
    JpegFileDecoder &operator=(const JpegFileDecoder &) = delete;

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

    // The reason of the last failure, in libjpeg's words.
    const QString &lastError() const { return m_error; }

private:
    struct Private;
    Outcome fail(Outcome outcome);

    std::unique_ptr<Private> d;
    QSize m_size;
    bool m_grey = false;
    QString m_error;
};
