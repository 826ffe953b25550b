/*
 * Finds the program's data folder, recognised by its Language subfolder. resolve first tries the
 * folder named by J9_APP_PATH. Next it tries the executable's folder, if that folder can be
 * written. Then it tries the per-user J9_Server folder under the generic data location. Failing
 * all three, it copies the first data source among the executable's folder and the share folders
 * into that per-user folder.
 */
#include "common/AppPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

namespace {
bool holdsData(const QString &dir) { return QFileInfo(dir + QStringLiteral("/Language")).isDir(); }
bool isWritableDir(const QString &dir)
{
    const QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}
} // namespace

// Existing files are left as they are, so an earlier copy or the user's changes survive, and
// copied files get owner write permission. The first failing mkpath or copy ends the walk, leaving
// what was copied so far.
bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir src(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + src.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFileInfo::exists(target)) {
            if (!QFile::copy(path, target))
                return false;
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        }
    }
    return true;
}

QStringList defaultShareDirs(const QString &exeDir)
{
    // The share tree beside the executable comes first, ahead of every generic data location.
    QStringList dirs{QDir::cleanPath(exeDir + QStringLiteral("/../share/J9_Server"))};
    for (const QString &d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dirs << d + QStringLiteral("/J9_Server");
    return dirs;
}

Resolution resolve(const QString &exeDir, const QStringList &shareDirs)
{
    Resolution r;
    const QString forced = qEnvironmentVariable("J9_APP_PATH");
    if (!forced.isEmpty()) {
        r.appPath = QDir::cleanPath(QFileInfo(forced).absoluteFilePath());
        if (!QDir().mkpath(r.appPath)) {
            r.error = QStringLiteral("J9_APP_PATH %1 cannot be created").arg(r.appPath);
            return r;
        }
        // A fresh folder gets the shipped data, as the user's own copy would.
        if (!holdsData(r.appPath)) {
            QStringList sources{exeDir};
            sources << shareDirs;
            for (const QString &src : sources) {
                // A source that is the forced folder itself is skipped. seeded reports whether the
                // copy succeeded; with no source, or after a failed copy, the forced path is still
                // returned without an error.
                if (holdsData(src) && QDir::cleanPath(src) != r.appPath) {
                    r.seeded = copyTree(src, r.appPath);
                    break;
                }
            }
        }
        return r;
    }
    // The executable's folder is used in place only when it holds data and can be written.
    if (holdsData(exeDir) && isWritableDir(exeDir)) {
        r.appPath = QDir::cleanPath(exeDir);
        return r;
    }
    const QString home = QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/J9_Server"));
    if (holdsData(home)) {
        r.appPath = home;
        return r;
    }
    QStringList candidates{exeDir};
    candidates << shareDirs;
    for (const QString &src : candidates) {
        // The per-user folder itself is skipped as a source. Only the first source holding data is
        // tried, and a failed copy ends resolution with an error.
        if (QDir::cleanPath(src) == home || !holdsData(src))
            continue;
        if (!copyTree(src, home)) {
            r.error = QStringLiteral("cannot copy %1 to %2").arg(src, home);
            return r;
        }
        r.appPath = home;
        r.seeded = true;
        return r;
    }
    r.error = QStringLiteral("no program data found (Language folder missing)");
    return r;
}

} // namespace AppPaths
