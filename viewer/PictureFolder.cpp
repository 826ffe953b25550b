#include "viewer/PictureFolder.h"

#include "viewer/FileNames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace picturefolder {

QString folderFromArguments(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' ')).trimmed();
}

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString resolveFolder(const QString &requested, const QString &fallback)
{
    QString chosen = fallback;
    if (!requested.isEmpty()) {
        const QFileInfo info(requested);
        if (info.isDir())
            chosen = info.absoluteFilePath();
    }
    return withTrailingSlash(QDir::cleanPath(QDir(chosen).absolutePath()));
}

QStringList listPictures(const QString &folder)
{
    // Listed by the viewer itself, so that names which are not UTF-8 are there too.
    QStringList names;
    for (const QString &name : filenames::listFiles(folder)) {
        for (const char *suffix : {".jpg", ".jpe", ".bmp"}) {
            if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
                names << name;
                break;
            }
        }
    }
    // The saved pictures are named by date and time, so name order is time order. The order
    // does not depend on the user's language, so every start lists a folder the same way.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString nameWithoutExtension(const QString &fileName)
{
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
}

QString lastThree(const QString &fileName)
{
    return fileName.right(3);
}

} // namespace picturefolder
