#include "viewer/PictureFile.h"

#include "imgx/JpegFileDecoder.h"
#include "viewer/FileNames.h"

#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace picturefile {

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

Decoded failed(Failure failure, const QString &error)
{
    Decoded out;
    out.failure = failure;
    out.error = error;
    return out;
}

// Opens the file for reading when it is a regular file of an acceptable size. O_NONBLOCK
// keeps the open of a pipe from waiting for a writer that never comes.
FileHandle openRegular(const QString &path, Decoded *refused)
{
    const int fd = ::open(filenames::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *refused = failed(Failure::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *refused = failed(Failure::NotRegular, QStringLiteral("not a regular file"));
        return {};
    }
    if (st.st_size > MaxFileBytes) {
        ::close(fd);
        *refused = failed(Failure::TooLarge, QStringLiteral("file too large: %1 bytes").arg(st.st_size));
        return {};
    }
    std::FILE *file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        *refused = failed(Failure::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return FileHandle(file);
}

bool startsLikeJpeg(std::FILE *file)
{
    unsigned char head[3] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    return got == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

bool isPalette(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB
        || format == QImage::Format_Indexed8;
}

// A BMP whose pixel data is said to start at or past the file's end holds no picture; Qt's
// reader would hand out one of whatever its memory held.
bool bmpWithoutPixels(std::FILE *file)
{
    unsigned char head[14] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    if (got < sizeof head || head[0] != 'B' || head[1] != 'M')
        return false;
    const quint32 offset = quint32(head[10]) | quint32(head[11]) << 8 | quint32(head[12]) << 16
        | quint32(head[13]) << 24;
    struct stat st {};
    return ::fstat(::fileno(file), &st) == 0 && qint64(offset) >= qint64(st.st_size);
}

enum class Palettes { Widen, Keep };

Decoded stoppedOnRequest()
{
    return failed(Failure::Cancelled, QStringLiteral("Decode stopped"));
}

// Any other kind Qt reads, from the open file; the kind comes from the content, not the name.
// Qt's readers cannot be stopped midway: a decode no longer wanted is stopped before it starts.
Decoded readWithQt(std::FILE *file, const WantedSize &wanted, qint64 maxBytes,
                   const StopAsked &stopAsked = {}, Palettes palettes = Palettes::Widen)
{
    if (bmpWithoutPixels(file))
        return failed(Failure::Unreadable, QStringLiteral("no pixel data in the file"));
    std::rewind(file);
    QFile device;
    if (!device.open(file, QIODevice::ReadOnly))
        return failed(Failure::Unreadable, device.errorString());
    QImageReader reader(&device);
    Decoded out;
    out.fullSize = reader.size();
    if (out.fullSize.isValid() && qint64(out.fullSize.width()) * out.fullSize.height() * 4 > maxBytes)
        return failed(Failure::TooLarge, QStringLiteral("Image too large"));
    // Asked of every picture whose size its header gives, as of a JPEG: the caller may wait
    // there for its turn to decode a large one.
    const QSize want = wanted && out.fullSize.isValid() ? wanted(out.fullSize) : QSize();
    if (stopAsked && stopAsked())
        return stoppedOnRequest();
    // A palette picture is read whole and turned into 32 bits before it is scaled: Qt's smooth
    // scaling of a 1-bit picture gives stripes instead of its colours. It takes no more than
    // the check above allows.
    const bool palette = isPalette(reader.imageFormat());
    if (!palette && !want.isEmpty() && want.width() < out.fullSize.width()
        && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(out.fullSize.scaled(want, Qt::KeepAspectRatioByExpanding));
    // Read into a filled picture: Qt's readers write only the pixels a file gives (a BMP cut
    // short, or whose runs end early or skip), and a fresh picture's memory would show through
    // the rest, different at every load.
    if (out.fullSize.isValid() && reader.imageFormat() != QImage::Format_Invalid) {
        out.image = QImage(out.fullSize, reader.imageFormat());
        out.image.fill(0);
    }
    if (!reader.read(&out.image) || out.image.isNull())
        return failed(Failure::Unreadable, reader.errorString());
    if (palettes == Palettes::Widen && isPalette(out.image.format()))
        out.image.convertTo(out.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!out.fullSize.isValid())
        out.fullSize = out.image.size();
    return out;
}

Failure failureOf(JpegFileDecoder::Outcome outcome)
{
    switch (outcome) {
    case JpegFileDecoder::Outcome::Ok:
        return Failure::None;
    case JpegFileDecoder::Outcome::TooLarge:
        return Failure::TooLarge;
    case JpegFileDecoder::Outcome::Cancelled:
        return Failure::Cancelled;
    case JpegFileDecoder::Outcome::Unreadable:
        break;
    }
    return Failure::Unreadable;
}

Decoded readJpeg(std::FILE *file, const WantedSize &wanted, qint64 maxBytes, const StopAsked &stopAsked)
{
    JpegFileDecoder decoder(file);
    decoder.setStopAsked(stopAsked);
    JpegFileDecoder::Outcome outcome = decoder.readHeader();
    Decoded out;
    if (outcome == JpegFileDecoder::Outcome::Ok) {
        out.fullSize = decoder.size();
        outcome = decoder.decode(wanted ? wanted(out.fullSize) : QSize(), maxBytes, &out.image);
    }
    return outcome == JpegFileDecoder::Outcome::Ok ? out : failed(failureOf(outcome), decoder.lastError());
}

Measures measureJpeg(std::FILE *file, qint64 maxPixels)
{
    Measures out;
    JpegFileDecoder decoder(file);
    JpegFileDecoder::Outcome outcome = decoder.readHeader();
    imgx::ColourCounter colours;
    if (outcome == JpegFileDecoder::Outcome::Ok) {
        outcome = decoder.decodeStrips(maxPixels, [&colours](const unsigned char *row, int width) {
            colours.addRow(reinterpret_cast<const QRgb *>(row), width);
        });
    }
    if (outcome != JpegFileDecoder::Outcome::Ok) {
        out.failure = failureOf(outcome);
        out.error = decoder.lastError();
        return out;
    }
    // As the imaging component loads it: a grey JPEG as a grey palette picture, all others
    // as 24-bit RGB.
    out.size = decoder.size();
    out.type = decoder.grey() ? ImgxImageType::Gray8 : ImgxImageType::Rgb24;
    out.colours = colours.count();
    out.memoryUse = imgx::memoryUseOf(out.type, out.size.width(), out.size.height());
    return out;
}

Measures measureWithQt(std::FILE *file, qint64 maxBytes)
{
    Decoded decoded = readWithQt(file, {}, maxBytes, {}, Palettes::Keep);
    Measures out;
    if (decoded.image.isNull()) {
        out.failure = decoded.failure;
        out.error = decoded.error;
        return out;
    }
    out.size = decoded.image.size();
    out.type = imgx::imageTypeOf(decoded.image);
    out.colours = imgx::distinctColours(decoded.image);
    out.memoryUse = imgx::memoryUseOf(out.type, out.size.width(), out.size.height());
    return out;
}

} // namespace

Measures measure(const QString &path, qint64 maxPixels, qint64 maxHeldBytes)
{
    Decoded refused;
    const FileHandle file = openRegular(path, &refused);
    if (!file) {
        Measures out;
        out.failure = refused.failure;
        out.error = refused.error;
        return out;
    }
    return startsLikeJpeg(file.get()) ? measureJpeg(file.get(), maxPixels)
                                      : measureWithQt(file.get(), maxHeldBytes);
}

Decoded read(const QString &path, const WantedSize &wanted, qint64 maxBytes, const StopAsked &stopAsked)
{
    Decoded refused;
    const FileHandle file = openRegular(path, &refused);
    if (!file)
        return refused;
    if (startsLikeJpeg(file.get()))
        return readJpeg(file.get(), wanted, maxBytes, stopAsked);
    if (stopAsked && stopAsked())
        return stoppedOnRequest();
    return readWithQt(file.get(), wanted, maxBytes, stopAsked);
}

QString refusal(const QString &path)
{
    Decoded refused;
    return openRegular(path, &refused) ? QString() : refused.error;
}

QString readAll(const QString &path, QByteArray *bytes)
{
    Decoded refused;
    const FileHandle file = openRegular(path, &refused);
    if (!file)
        return refused.error;
    QFile device;
    if (!device.open(file.get(), QIODevice::ReadOnly))
        return device.errorString();
    *bytes = device.read(MaxFileBytes);
    return QString();
}

} // namespace picturefile
