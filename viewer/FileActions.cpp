#include "viewer/FileActions.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace fileactions {

bool moveToDesktopTrash(const QString &path)
{
    return QFile::moveToTrash(path);
}

bool openWithDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString confirmText(int count)
{
    if (count == 1)
        return QStringLiteral("Do you really want to move this picture to the trash?");
    return QStringLiteral("Do you really want to move these %1 pictures to the trash?").arg(count);
}

QString failedText(const QStringList &failed)
{
    QString text = failed.size() == 1
        ? QStringLiteral("This picture could not be moved to the trash and was kept:")
        : QStringLiteral("These %1 pictures could not be moved to the trash and were kept:")
              .arg(failed.size());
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
        if (trash(path) && !QFileInfo::exists(path))
            ++out.moved;
        else
            out.failed << path;
    }
    return out;
}

} // namespace fileactions
