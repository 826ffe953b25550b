/*
 * Answers whether a file or folder exists at a path whose last part may hold * and ? wildcards.
 * exists splits off the name and either matches it against every entry of its folder through a
 * regex built from the pattern, or checks the path directly. accepts decides which entries count.
 */
#include "common/FileTests.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

enum class Accept { FilesOnly, FilesAndFolders };

bool isHiddenName(const QString &name) { return name.startsWith(u'.'); }

bool accepts(const QFileInfo &info, Accept accept)
{
    if (info.isDir())
        return accept == Accept::FilesAndFolders;
    // Names starting with a dot never count as files, though such folders still pass a folder
    // test.
    return info.isFile() && !isHiddenName(info.fileName());
}

QRegularExpression wildcardRegex(const QString &pattern)
{
    // Patterns written for Windows use "*.*" for every file, with or without an extension.
    if (pattern == QStringLiteral("*.*"))
        return wildcardRegex(QStringLiteral("*"));
    // Each * becomes .*, each ? one character, and everything else is escaped. The anchored
    // pattern must cover the whole name, so "a?.txt" matches "ab.txt" but not "abc.txt".
    QString rx;
    for (const QChar c : pattern) {
        if (c == u'*')
            rx += QStringLiteral(".*");
        else if (c == u'?')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::DotMatchesEverythingOption);
}

bool anyMatch(const QString &folder, const QString &pattern, Accept accept)
{
    const QRegularExpression rx = wildcardRegex(pattern);
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
    const QFileInfoList entries = dir.entryInfoList(filters);
    for (const QFileInfo &info : entries) {
        if (rx.match(info.fileName()).hasMatch() && accepts(info, accept))
            return true;
    }
    return false;
}

bool exists(const QString &path, Accept accept)
{
    if (path.isEmpty())
        return false;
    const QString name = FileNameOfPath(path);
    if (hasWildcard(name))
        return anyMatch(path.left(path.size() - name.size()), name, accept);
    if (name.isEmpty())  // "folder/": a folder test may still find the folder itself
        return accept == Accept::FilesAndFolders && QFileInfo(path).isDir();
    return accepts(QFileInfo(path), accept);
}

} // namespace

bool hasWildcard(const QString &name) { return name.contains(u'*') || name.contains(u'?'); }

bool matchesWildcard(const QString &pattern, const QString &name)
{
    return wildcardRegex(pattern).match(name).hasMatch();
}

bool FileExists(const QString &path) { return exists(path, Accept::FilesOnly); }

bool FolderExists(const QString &path) { return exists(path, Accept::FilesAndFolders); }

QString FileNameOfPath(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString GetShortPath(const QString &path) { return path; }
