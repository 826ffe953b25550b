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
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

// The bytes on the disk and the file closed: only then may it take the target's place.
bool fillTemporary(Fd &fd, const QByteArray &bytes, int *code)
{
    const bool ok = ::fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    *code = errno;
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

bool replace(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    if (target.isEmpty())
        return fail(error, QStringLiteral("it is a link to nothing"));
    QString temporary;
    int code = 0;
    Fd fd(createTemporary(target, &temporary, &code));
    if (fd.get() < 0)
        return fail(error, systemError(code));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    if (!fillTemporary(fd, bytes, &code) || ::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0) {
        if (code == 0)
            code = errno;
        ::unlink(temporaryName.constData());
        return fail(error, systemError(code));
    }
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
    return (candidate.permissions() & ~(kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) == 0;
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
