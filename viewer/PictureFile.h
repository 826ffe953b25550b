#pragma once
// Reading the user's picture files without trusting them. Only a regular file is opened (a
// link to /dev/zero, a pipe or a device named ".jpg" is refused without a byte read, and a
// pipe never blocks the open), a file above MaxFileBytes is refused unread, and a JPEG is
// decoded from the file as a stream at the reduced size asked for, never read whole, its
// memory and its number of scans bounded (JpegFileDecoder). Other kinds (BMP, and a PNG that
// is named ".jpg") go through Qt's readers from the same open file, within Qt's allocation
// limit, into a picture filled before it is read, so that pixels a damaged file leaves out
// are black and never whatever the memory held. Safe to call from any thread.

#include "imgx/ImageProperties.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace picturefile {

// No saved picture comes near this; a larger file is refused before it is read.
constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;

// Cancelled: the caller asked the decode to stop; it says nothing of the file.
enum class Failure { None, NotRegular, TooLarge, Unreadable, Cancelled };

struct Decoded {
    QImage image;      // Format_RGB32 or Qt's own format; null on failure
    QSize fullSize;    // the picture's own size, when its header could be read
    Failure failure = Failure::None;
    QString error;     // why it failed, for the log
};

// The size to decode at, given the picture's own size; an empty size means the full size.
using WantedSize = std::function<QSize(QSize fullSize)>;

// Asked while a JPEG decodes (and once before any other kind is read); true ends the decode
// as Cancelled. Called on the decoding thread.
using StopAsked = std::function<bool()>;

// Decodes a picture file at (at least) the size `wanted` gives, refusing pictures whose
// decoded form would take more than maxBytes.
Decoded read(const QString &path, const WantedSize &wanted, qint64 maxBytes,
             const StopAsked &stopAsked = {});

// What the characteristics show of a picture: its measures as the imaging component loads it.
struct Measures {
    QSize size;
    int colours = 0;  // distinct colours
    ImgxImageType type = ImgxImageType::None;
    qint64 memoryUse = 0;  // what the loaded picture takes in memory
    Failure failure = Failure::None;
    QString error;
};

// Measures a picture file. A JPEG of up to maxPixels is decoded at its full size in strips,
// its colours counted as they come, so that a phone's photo of 100 megapixels is measured
// without ever being held; other kinds are read whole within maxHeldBytes.
Measures measure(const QString &path, qint64 maxPixels, qint64 maxHeldBytes);

// Whether a file may be opened at all: a regular file of at most MaxFileBytes. The error text
// says why not; empty when it may.
QString refusal(const QString &path);
// The bytes of a file that may be opened; the error text, or empty on success.
QString readAll(const QString &path, QByteArray *bytes);

} // namespace picturefile
