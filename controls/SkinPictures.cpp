/*
 * Loads skin pictures by file name, preferring a file in the skin folder and falling back to the
 * built-in resource under :/skin/. Decoded pictures are converted to RGB32 and cached by path in a
 * mutex-guarded table. A skin-folder entry is reused only while its modification time and size
 * still match. Resource entries carry an empty time and a size of -1, so they are decoded only
 * once.
 */
#include "controls/SkinPictures.h"

#include <QDateTime>
#include <QFileInfo>
#include "imgx/JpegCodec.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>

namespace {
QString toQString(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
// Pictures already decoded, by path: the option pages alone ask for the same four button
// pictures for every button they make. A file of the skin folder is decoded again when its
// time or size has changed, so a restyled skin shows without a restart.
struct Decoded {
    QImage image;
    QDateTime modified;
    qint64 bytes = -1;
};

QImage decodeOnce(const QString &path, const QFileInfo *info)
{
    static QMutex mutex;
    static QHash<QString, Decoded> cache;
    const QDateTime modified = info ? info->lastModified() : QDateTime();
    const qint64 bytes = info ? info->size() : -1;
    {
        // The lock is released while decoding, so two threads may decode the same path; the later
        // insert replaces the earlier one.
        const QMutexLocker lock(&mutex);
        const auto it = cache.constFind(path);
        if (it != cache.cend() && it->modified == modified && it->bytes == bytes)
            return it->image;
    }
    QImage img = readPictureFile(path);
    // A failed decode is cached as a null image, so a bad skin file is not read again until its
    // time or size changes.
    if (!img.isNull())
        img = img.convertToFormat(QImage::Format_RGB32);
    const QMutexLocker lock(&mutex);
    cache.insert(path, Decoded{img, modified, bytes});
    return img;
}
} // namespace

QImage readPictureFile(const QString &path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    // Whatever the JPEG decoder rejects or returns null for falls through to Qt's reader.
    if (suffix == "jpg" || suffix == "jpeg") {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray data = file.readAll();
            if (JpegDecoder::looksLikeJpeg(data)) {
                JpegDecoder decoder;
                if (QImage img = decoder.decode(data); !img.isNull())
                    return img;
            }
        }
    }
    QImageReader reader(path, suffix);
    // The reader goes by the suffix alone; if that fails, QImage::load retries without a given
    // format.
    reader.setAutoDetectImageFormat(false);
    QImage img = reader.read();
    if (img.isNull())
        img.load(path);
    return img;
}

QString skinPicturePath(const QString &skinFolder, std::string_view fileName)
{
    return skinFolder + QLatin1Char('/') + toQString(fileName);
}

QImage loadSkinPicture(std::string_view fileName, const QString &skinFolder)
{
    QImage img;
    if (!skinFolder.isEmpty()) {
        const QString path = skinPicturePath(skinFolder, fileName);
        const QFileInfo info(path);
        if (info.exists())
            img = decodeOnce(path, &info);
    }
    // A missing skin file, or one that failed to decode, falls back to the built-in picture.
    if (img.isNull())
        img = decodeOnce(QStringLiteral(":/skin/") + toQString(fileName), nullptr);
    return img;
}
