#include "server/FileAnswers.h"

#include "server/HttpAnswers.h"
#include "common/Messages.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace FileAnswers {

namespace {

// The file name part of a setting that may hold a Windows or a Linux path.
QString lastPathPart(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

// A name that begins with a dot is never served: it is a half-written file's temporary name
// or a file its owner hid.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QChar(0));
}

// A descriptor that is closed on every way out.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The file's path below htdocs, as the kind names it; empty when the page name is refused.
QString relativePath(Kind kind, const QString &fastHtmlFile)
{
    switch (kind) {
    case Kind::AppletClass: return QStringLiteral("J9webcam.class");
    case Kind::StyleSheet: return QStringLiteral("temp/style.css");
    case Kind::OfflinePicture: return QStringLiteral("temp/offline.jpg");
    case Kind::HtmlPage: {
        const QString name = lastPathPart(fastHtmlFile);
        if (!isPlainFileName(name))
            return {};
        return QStringLiteral("temp/") + name;
    }
    }
    return {};
}

int openWithOpenat2(int dirFd, const QByteArray &relative)
{
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, dirFd, relative.constData(), &how, sizeof(how)));
#else
    Q_UNUSED(dirFd);
    Q_UNUSED(relative);
    errno = ENOSYS;
    return -1;
#endif
}

// One step at a time, each relative to the folder opened before it: a link at any step is
// refused by the kernel, as no name is looked up twice.
int openStepwise(int dirFd, const QByteArray &relative)
{
    const QList<QByteArray> steps = relative.split('/');
    Fd folder;
    int at = dirFd;
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        const QByteArray &step = steps[i];
        if (step.isEmpty() || step == "." || step == "..") {
            errno = EXDEV;
            return -1;
        }
        Fd next(::openat(at, step.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) {
            // A link where a folder should be reads as "no folder"; say what it is.
            struct stat st {};
            if (errno == ENOTDIR && ::fstatat(at, step.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(st.st_mode))
                errno = ELOOP;
            return -1;
        }
        folder = std::move(next);
        at = folder.get();
    }
    const QByteArray &last = steps.last();
    if (last.isEmpty() || last == "." || last == "..") {
        errno = EXDEV;
        return -1;
    }
    // Non-blocking, so that a pipe put in the file's place cannot hold the server.
    return ::openat(at, last.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

// The whole contents of an open regular file, or nothing when it cannot be read whole.
std::optional<QByteArray> readAll(int fd, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;  // shortened while read: what is there is the file now
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

Identity identityOf(const struct stat &st)
{
    Identity id;
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.size = st.st_size;
    id.inode = st.st_ino;
    id.device = st.st_dev;
    return id;
}

} // namespace

QString filePath(Kind kind, const QString &appPath, const QString &fastHtmlFile)
{
    const QString relative = relativePath(kind, fastHtmlFile);
    return relative.isEmpty() ? QString() : appPath + QStringLiteral("/htdocs/") + relative;
}

QByteArray contentType(Kind kind)
{
    switch (kind) {
    case Kind::AppletClass: return "application/octet-stream";
    case Kind::HtmlPage: return "text/html";
    case Kind::StyleSheet: return "text/css";
    case Kind::OfflinePicture: return "image/jpeg";
    }
    return "application/octet-stream";
}

int openBeneath(int dirFd, const QByteArray &relative, OpenRoute route)
{
    if (route == OpenRoute::Openat2) {
        const int fd = openWithOpenat2(dirFd, relative);
        // An older kernel, or a sandbox that forbids the call: the steps do the same.
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
            return fd;
    }
    return openStepwise(dirFd, relative);
}

QByteArray answer(Kind kind, const QString &appPath, const QString &fastHtmlFile, QString *error,
                  std::optional<Identity> *served, OpenRoute route)
{
    const QString relative = relativePath(kind, fastHtmlFile);
    if (relative.isEmpty()) {
        *error = Messages::text("PageNameRefused", "Page name not allowed: %1").arg(fastHtmlFile);
        return HttpAnswers::notFoundAnswer();
    }
    const QString path = appPath + QStringLiteral("/htdocs/") + relative;
    // The program folder and htdocs itself are the owner's to place; below htdocs no link is
    // followed, and the file is checked as opened, never looked up again by name.
    const Fd htdocs(::open(QFile::encodeName(appPath + QStringLiteral("/htdocs")).constData(),
                           O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (htdocs.get() < 0)
        return HttpAnswers::notFoundAnswer();
    const Fd file(openBeneath(htdocs.get(), QFile::encodeName(relative), route));
    if (file.get() < 0) {
        if (errno == ELOOP || errno == EXDEV)
            *error = Messages::text("OutsideHtdocs", "File outside htdocs not served: %1").arg(path);
        else if (errno != ENOENT)
            *error = Messages::text("CannotRead", "Cannot read %1").arg(path);
        return HttpAnswers::notFoundAnswer();
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return HttpAnswers::notFoundAnswer();
    const std::optional<QByteArray> bytes = st.st_size > kMaxFileBytes ? std::nullopt : readAll(file.get(), st.st_size);
    if (!bytes) {
        *error = Messages::text("CannotRead", "Cannot read %1").arg(path);
        return HttpAnswers::notFoundAnswer();
    }
    if (served)
        *served = identityOf(st);
    return HttpAnswers::fileAnswer(*bytes, contentType(kind));
}

QByteArray Cache::answer(Kind kind, const QString &appPath, const QString &fastHtmlFile, QString *error)
{
    Entry &e = m_entries[size_t(kind)];
    if (e.appPath != appPath || e.fastHtmlFile != fastHtmlFile) {
        e = Entry{};
        e.appPath = appPath;
        e.fastHtmlFile = fastHtmlFile;
        e.pathBytes = QFile::encodeName(filePath(kind, appPath, fastHtmlFile));
    }
    // The cheap look by name only decides whether the copy in memory is still the file: a
    // link in the file's place is never the regular file that was read, so it sends the
    // request to the safe open. Any copy kept was read through that open.
    struct stat st {};
    if (!e.answer.isEmpty() && !e.pathBytes.isEmpty() && ::lstat(e.pathBytes.constData(), &st) == 0
        && S_ISREG(st.st_mode) && identityOf(st) == e.identity)
        return e.answer;
    e.answer.clear();
    std::optional<Identity> served;
    const QByteArray fresh = FileAnswers::answer(kind, appPath, fastHtmlFile, error, &served);
    if (served) {
        e.answer = fresh;
        e.identity = *served;
    }
    return fresh;
}

} // namespace FileAnswers
