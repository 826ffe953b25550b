#include "viewer/FileActions.h"

#include "viewer/FileNames.h"
#include "viewer/ViewerTexts.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileactions {

namespace {

constexpr qsizetype NameMax = 255;  // the longest file name of the usual Linux file systems
constexpr char InfoSuffix[] = ".trashinfo";

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// A folder of the trash, made readable by its owner only; one that exists must be a real
// folder of this user, never a link someone else placed there.
bool privateFolder(const QByteArray &dir)
{
    if (::mkdir(dir.constData(), 0700) == 0)
        return true;
    struct stat st {};
    return errno == EEXIST && ::lstat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid();
}

bool trashFolders(const QByteArray &trash)
{
    return privateFolder(trash) && privateFolder(trash + "/files") && privateFolder(trash + "/info");
}

// The home trash below the data folder. A fresh account may have no ~/.local/share yet; the
// freedesktop rules let a program make the home trash, so it is made here, with its parents.
QByteArray homeTrash()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data))
        return {};
    const QByteArray trash = QFile::encodeName(QDir::cleanPath(data)) + "/Trash";
    return trashFolders(trash) ? trash : QByteArray();
}

// The top folder of the file system that holds `path`: the highest folder above it on the
// same device.
QByteArray topFolder(const QByteArray &path, dev_t device)
{
    QByteArray top = parentOf(path);
    while (top != "/") {
        const QByteArray up = parentOf(top);
        struct stat st {};
        if (::stat(up.constData(), &st) != 0 || st.st_dev != device)
            break;
        top = up;
    }
    return top;
}

// The trash at the top of another file system: $top/.Trash/<uid> when the administrator made
// $top/.Trash (a real folder with the sticky bit), else $top/.Trash-<uid>.
QByteArray topTrash(const QByteArray &top)
{
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray shared = base + "/.Trash";
    struct stat st {};
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)
        && trashFolders(shared + '/' + uid))
        return shared + '/' + uid;
    const QByteArray own = base + "/.Trash-" + uid;
    return trashFolders(own) ? own : QByteArray();
}

// The name in the trash: the file's own with " (n)" before its extension from the second try
// on, its stem cut where the entry's name would grow too long for the file system.
QByteArray trashName(const QByteArray &name, int attempt)
{
    qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || name.size() - dot > 16)
        dot = name.size();
    const QByteArray ext = name.mid(dot);
    QByteArray stem = name.left(dot);
    const QByteArray number = attempt > 1 ? " (" + QByteArray::number(attempt) + ")" : QByteArray();
    const qsizetype room = NameMax - qsizetype(sizeof InfoSuffix - 1) - ext.size() - number.size();
    if (stem.size() > room) {
        qsizetype cut = room;
        while (cut > 0 && (uchar(stem[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a UTF-8 character
        stem.truncate(cut);
    }
    return stem + number + ext;
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QByteArray encodeTrashPath(const QByteArray &pathBytes)
{
    return pathBytes.toPercentEncoding("/");
}

bool moveToDesktopTrash(const QString &path)
{
    // The path's own bytes: QFile would turn the kept bytes of a name that is not UTF-8 into
    // other ones and find no file.
    const QByteArray source = filenames::encode(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    struct stat st {};
    if (::lstat(source.constData(), &st) != 0)
        return false;
    const QByteArray name = source.mid(source.lastIndexOf('/') + 1);
    if (name.isEmpty())
        return false;

    // The home trash takes files of its own file system; a file elsewhere goes to the trash at
    // the top of its file system, named there relative to that top, as the rules want.
    QByteArray trash = homeTrash();
    QByteArray entryPath = source;
    struct stat trashSt {};
    if (trash.isEmpty() || ::stat(trash.constData(), &trashSt) != 0 || trashSt.st_dev != st.st_dev) {
        const QByteArray top = topFolder(source, st.st_dev);
        trash = topTrash(top);
        if (trash.isEmpty())
            return false;  // no trash on that file system: the file stays
        entryPath = source.mid(top == "/" ? 1 : top.size() + 1);
    }

    const QByteArray entry = "[Trash Info]\nPath=" + encodeTrashPath(entryPath) + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
    for (int attempt = 1; attempt <= 10000; ++attempt) {
        const QByteArray inTrash = trashName(name, attempt);
        const QByteArray target = trash + "/files/" + inTrash;
        const QByteArray info = trash + "/info/" + inTrash + InfoSuffix;
        struct stat taken {};
        if (::lstat(target.constData(), &taken) == 0)
            continue;
        // The entry is made first and exclusively: it reserves the name in the trash.
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = writeAll(fd, entry);
        const bool closed = ::close(fd) == 0;
        if (!written || !closed || ::rename(source.constData(), target.constData()) != 0) {
            ::unlink(info.constData());
            return false;
        }
        return true;
    }
    return false;
}

bool openWithDesktop(const QString &path)
{
    // Built from the name's bytes, so a name that is not UTF-8 reaches the program intact.
    const QByteArray absolute = filenames::encode(QFileInfo(path).absoluteFilePath());
    return QDesktopServices::openUrl(QUrl::fromEncoded("file://" + absolute.toPercentEncoding("/")));
}

QString confirmText(int count)
{
    return viewertexts::trashQuestion(count);
}

QString failedText(const QStringList &failed)
{
    QString text = viewertexts::trashRefused(int(failed.size()));
    const int shown = std::min<int>(int(failed.size()), 10);
    for (int i = 0; i < shown; ++i)
        text += QLatin1Char('\n') + QFileInfo(failed[i]).fileName();
    if (failed.size() > shown)
        text += QStringLiteral("\n…");
    return text;
}

TrashOutcome trashFiles(const QStringList &paths, Prompts &prompts, const TrashFn &trash)
{
    TrashOutcome out;
    if (paths.isEmpty()) {
        out.aborted = true;
        return out;
    }
    const PromptAnswer answer = prompts.ask(confirmText(int(paths.size())), PromptButtons::YesNo,
                                            PromptIcon::Question, QStringLiteral("Imagoria"));
    if (answer != PromptAnswer::Yes) {
        out.aborted = true;
        return out;
    }
    for (const QString &path : paths) {
        // A file counts as deleted only when it really left the folder.
        if (trash(path) && !filenames::exists(path))
            ++out.moved;
        else
            out.failed << path;
    }
    return out;
}

} // namespace fileactions
