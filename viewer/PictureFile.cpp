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

// Any other kind Qt reads, from the open file; the kind comes from the content, not the name.
Decoded readWithQt(std::FILE *file, const WantedSize &wanted, qint64 maxBytes)
{
    std::rewind(file);
    QFile device;
    if (!device.open(file, QIODevice::ReadOnly))
        return failed(Failure::Unreadable, device.errorString());
    QImageReader reader(&device);
    Decoded out;
    out.fullSize = reader.size();
    if (out.fullSize.isValid() && qint64(out.fullSize.width()) * out.fullSize.height() * 4 > maxBytes)
        return failed(Failure::TooLarge, QStringLiteral("Image too large"));
    // A palette picture is read whole and turned into 32 bits before it is scaled: Qt's smooth
    // scaling of a 1-bit picture gives stripes instead of its colours. It takes no more than
    // the check above allows.
    const bool palette = isPalette(reader.imageFormat());
    if (!palette && out.fullSize.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize want = wanted ? wanted(out.fullSize) : QSize();
        if (!want.isEmpty() && want.width() < out.fullSize.width())
            reader.setScaledSize(out.fullSize.scaled(want, Qt::KeepAspectRatioByExpanding));
    }
    out.image = reader.read();
    if (out.image.isNull())
        return failed(Failure::Unreadable, reader.errorString());
    if (isPalette(out.image.format()))
        out.image.convertTo(out.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!out.fullSize.isValid())
        out.fullSize = out.image.size();
    return out;
}

Decoded readJpeg(std::FILE *file, const WantedSize &wanted, qint64 maxBytes)
{
    JpegFileDecoder decoder(file);
    JpegFileDecoder::Outcome outcome = decoder.readHeader();
    Decoded out;
    if (outcome == JpegFileDecoder::Outcome::Ok) {
        out.fullSize = decoder.size();
        outcome = decoder.decode(wanted ? wanted(out.fullSize) : QSize(), maxBytes, &out.image);
    }
    switch (outcome) {
    case JpegFileDecoder::Outcome::Ok:
        return out;
    case JpegFileDecoder::Outcome::TooLarge:
        return failed(Failure::TooLarge, decoder.lastError());
    case JpegFileDecoder::Outcome::Unreadable:
        break;
    }
    return failed(Failure::Unreadable, decoder.lastError());
}

} // namespace

Decoded read(const QString &path, const WantedSize &wanted, qint64 maxBytes)
{
    Decoded refused;
    const FileHandle file = openRegular(path, &refused);
    if (!file)
        return refused;
    return startsLikeJpeg(file.get()) ? readJpeg(file.get(), wanted, maxBytes)
                                      : readWithQt(file.get(), wanted, maxBytes);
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
