#include "common/AtomicWrite.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRandomChars = 6;

// One open file descriptor, closed on every path.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { close(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString randomChars()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    for (int i = 0; i < kRandomChars; ++i)
        out += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
    return out;
}

// Creates a new temporary file beside target, owner-only; -1 when none could be made.
int createTemporary(const QString &target, QString *name, int *code)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = info.absolutePath() + u'/' + AtomicWrite::temporaryPrefix(info.fileName()) + randomChars();
        const int fd = ::open(QFile::encodeName(*name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            *code = errno;
            return fd;
        }
    }
    *code = EEXIST;
    return -1;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// The mask the process gives new files, read without changing it (umask() would, for a moment,
// for every thread).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

// The mode of the new file: the owner's alone, the replaced file's, or a new file's.
mode_t modeFor(const QString &target, const AtomicWrite::Options &options)
{
    if (options.ownerOnly)
        return 0600;
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        return st.st_mode & 07777;
    return 0666 & ~currentUmask();
}

// The bytes written and closed (and on the disk when asked): only then may the file take the
// target's place. The file is its owner's alone until it is whole.
bool fillTemporary(Fd &fd, const std::function<bool(const AtomicWrite::PieceWrite &)> &fill, mode_t mode, bool synced,
                   int *code)
{
    int writeError = 0;
    const AtomicWrite::PieceWrite write = [&](QByteArrayView piece) {
        if (writeAll(fd.get(), piece))
            return true;
        writeError = errno;
        return false;
    };
    errno = 0;
    bool ok = ::fchmod(fd.get(), 0600) == 0;
    if (ok && !fill(write)) {
        ok = false;
        errno = writeError != 0 ? writeError : EIO;
    }
    ok = ok && (!synced || ::fsync(fd.get()) == 0) && ::fchmod(fd.get(), mode) == 0;
    *code = ok ? 0 : errno;
    if (!fd.close() && ok) {
        *code = errno;
        return false;
    }
    return ok;
}

// The rename itself reaches the disk with its folder.
void syncFolder(const QString &folder)
{
    Fd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

namespace AtomicWrite {

QString temporaryPrefix(const QString &fileName) { return u'.' + fileName + QStringLiteral(".J9_Server-save-"); }

bool replace(const QString &path, const QByteArray &bytes, QString *error, Options options)
{
    return replaceWith(path, [&bytes](const PieceWrite &write) { return write(bytes); }, error, options);
}

bool replaceWith(const QString &path, const std::function<bool(const PieceWrite &)> &fill, QString *error,
                 Options options)
{
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    if (target.isEmpty())
        return fail(error, QStringLiteral("it is a link to nothing"));
    const mode_t mode = modeFor(target, options);
    QString temporary;
    int code = 0;
    Fd fd(createTemporary(target, &temporary, &code));
    if (fd.get() < 0)
        return fail(error, systemError(code));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    if (!fillTemporary(fd, fill, mode, options.synced, &code)
        || ::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0) {
        if (code == 0)
            code = errno;
        ::unlink(temporaryName.constData());
        return fail(error, systemError(code));
    }
    if (options.synced)
        syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool isLeftover(const QFileInfo &candidate, const QString &fileName)
{
    const QString prefix = temporaryPrefix(fileName);
    const QString name = candidate.fileName();
    if (candidate.isSymLink() || !candidate.isFile() || !name.startsWith(prefix) || name.size() != prefix.size() + kRandomChars)
        return false;
    for (const QChar c : QStringView(name).mid(prefix.size())) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    // The write gives the file its final mode (a page's or a picture's 0644) just before the
    // rename, so a kill between the two leaves one that others may read: the mode tells
    // nothing. Only a file of this user can be a write of ours.
    return candidate.ownerId() == ::geteuid();
}

QStringList removeLeftoversIn(const QString &folder)
{
    static const QString kMarker = temporaryPrefix(QString()).mid(1);
    QStringList removed;
    for (const QFileInfo &candidate : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = candidate.fileName();
        // "." + the file's name + the marker + the random letters: the file's name lies between.
        const qsizetype marker = name.size() - kRandomChars - kMarker.size();
        if (marker < 2 || !name.startsWith(u'.') || QStringView(name).mid(marker, kMarker.size()) != kMarker)
            continue;
        if (isLeftover(candidate, name.mid(1, marker - 1)) && QFile::remove(candidate.absoluteFilePath()))
            removed << name;
    }
    return removed;
}

QStringList removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    QStringList removed;
    // Listed whole and compared by name: the file's name may hold characters a name filter reads
    // as a pattern.
    const QString prefix = temporaryPrefix(info.fileName());
    for (const QFileInfo &candidate : info.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (candidate.fileName().startsWith(prefix) && isLeftover(candidate, info.fileName())
            && QFile::remove(candidate.absoluteFilePath()))
            removed << candidate.fileName();
    }
    return removed;
}

} // namespace AtomicWrite
