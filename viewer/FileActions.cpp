#include "viewer/FileActions.h"

#include "viewer/FileNames.h"
#include "viewer/ViewerTexts.h"

#include <QDesktopServices>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace fileactions {

namespace {

// Qt makes the home trash only when the data folder above it exists. On a fresh account
// without ~/.local/share it finds no trash and moves the file into "files" below the working
// folder instead, where the user never looks for it. The freedesktop rules let a program
// create the home trash, so it is made here, readable by its owner only.
void ensureHomeTrash()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return;
    const QString trash = data + QStringLiteral("/Trash");
    const bool existed = QFileInfo::exists(trash);
    QDir().mkpath(trash + QStringLiteral("/files"));
    QDir().mkpath(trash + QStringLiteral("/info"));
    if (!existed)
        QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QByteArray encodeTrashPath(const QByteArray &pathBytes)
{
    return pathBytes.toPercentEncoding("/");
}

bool encodeTrashEntry(const QString &sourcePath, const QString &movedPath)
{
    // The entry lies in the trash's "info" folder beside "files", named after the moved file.
    const QFileInfo moved(movedPath);
    const QString infoPath = moved.dir().absolutePath() + QStringLiteral("/../info/")
        + moved.fileName() + QStringLiteral(".trashinfo");
    QFile info(QDir::cleanPath(infoPath));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    QList<QByteArray> lines = info.readAll().split('\n');
    info.close();
    const QByteArray source = QFile::encodeName(QFileInfo(sourcePath).absoluteFilePath());
    bool changed = false;
    for (QByteArray &line : lines) {
        if (!line.startsWith("Path="))
            continue;
        const QByteArray value = line.mid(5);
        // Written as plain text: the whole path, or (in a trash at the top of another file
        // system) its part below that folder. An entry already encoded is left as it is.
        if (!source.endsWith(value) || encodeTrashPath(value) == value)
            continue;
        line = "Path=" + encodeTrashPath(value);
        changed = true;
    }
    if (!changed)
        return true;
    QSaveFile out(info.fileName());
    return out.open(QIODevice::WriteOnly) && out.write(lines.join('\n')) >= 0 && out.commit();
}

bool moveToDesktopTrash(const QString &path)
{
    ensureHomeTrash();
    QFile file(path);
    if (!file.moveToTrash())
        return false;
    // A trash Qt could not place leaves a relative name: the picture goes back where it was
    // and counts as not moved, so it is kept and named in the failure message.
    const QString moved = file.fileName();
    if (QFileInfo(moved).isRelative()) {
        QFile::rename(moved, path);
        QFile::remove(QStringLiteral("info/") + QFileInfo(moved).fileName() + QStringLiteral(".trashinfo"));
        return false;
    }
    // The file is in the trash either way; an entry that stays plain only makes it harder
    // to put back, so the move still counts.
    encodeTrashEntry(path, moved);
    return true;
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
