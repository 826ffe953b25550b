#include "common/FileCopy.h"

#include "common/AtomicWrite.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The same file by its identity on disk, so that symbolic and hard links and paths with
// "." or ".." count as what they are.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

bool copyFileOver(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isFile())
        return false;
    if (sameFile(from, to))
        return true;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunkBytes = 256 * 1024;
    return AtomicWrite::replaceWith(
        to,
        [&in](const AtomicWrite::PieceWrite &write) {
            while (!in.atEnd()) {
                const QByteArray chunk = in.read(kChunkBytes);
                if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                    return false;
                if (!write(chunk))
                    return false;
            }
            return in.error() == QFileDevice::NoError;
        },
        nullptr, AtomicWrite::kMadeAgain);
}
