/*
 * Finds, names, filters and reads the help topic files on disk, with no widget state. FindFiles
 * walks a folder tree and matches lower-cased names against a lower-cased wildcard. topicNames
 * turns its full paths back into names relative to the language folder. filter narrows a list of
 * names by substring. readTopic maps a name back to its file, also when the extension's case
 * differs, and decodes the bytes with decodeLegacyText.
 */
#include "mainwindow/options/HelpTopics.h"

#include "common/FileTests.h"
#include "common/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace HelpTopics {

int FindFiles(const QString &folder, QStringList &results, const QString &pattern, bool recurse)
{
    QString base = folder;
    // The trailing slash lets base and a file name join directly into a path.
    if (!base.endsWith(u'/'))
        base += u'/';
    // Pattern and names are both lower-cased, so "*.txt" also matches "NOTES.TXT".
    const QString lowerPattern = pattern.toLower();
    const QDir dir(base);
    // A missing folder adds nothing and returns 0.
    if (!dir.exists())
        return 0;
    int count = 0;
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        // Links are not followed: a link back up the tree would never end.
        if (entry.isDir()) {
            if (recurse && !entry.isSymLink())
                count += FindFiles(base + entry.fileName(), results, pattern, true);
            continue;
        }
        if (entry.isFile() && matchesWildcard(lowerPattern, entry.fileName().toLower())) {
            results << base + entry.fileName();
            ++count;
        }
    }
    return count;
}

QStringList topicNames(const QString &folder)
{
    QStringList files;
    FindFiles(folder, files, QStringLiteral("*.txt"), true);
    QString base = folder;
    if (!base.endsWith(u'/'))
        base += u'/';
    QStringList names;
    for (const QString &path : files)
        names << path.mid(base.size()).chopped(4);
    return names;
}

QStringList filter(const QStringList &names, const QString &text)
{
    if (text.isEmpty())
        return names;
    QStringList kept;
    for (const QString &name : names)
        if (name.isEmpty() || name.contains(text, Qt::CaseInsensitive))
            kept << name;
    return kept;
}

bool readTopic(const QString &folder, const QString &topic, QString *text)
{
    // A topic name is a path below the language folder; nothing may lead out of it.
    if (topic.isEmpty() || topic.split(u'/').contains(QStringLiteral("..")))
        return false;
    // The list names "NOTES.TXT" as NOTES: the extension is found again in any case.
    const QFileInfo wanted(folder + u'/' + topic + QStringLiteral(".txt"));
    QString path = wanted.filePath();
    // Only the extension's case may differ: the base name must match exactly. If several files
    // match, the last one listed is used.
    if (!wanted.exists()) {
        const QStringList candidates = wanted.dir().entryList(QDir::Files);
        for (const QString &name : candidates)
            if (name.compare(wanted.fileName(), Qt::CaseInsensitive) == 0 && name.chopped(4) == wanted.completeBaseName())
                path = wanted.dir().filePath(name);
    }
    QFile file(path);
    // An unreadable file returns false and leaves *text unchanged.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = decodeLegacyText(file.readAll());
    return true;
}

} // namespace HelpTopics
