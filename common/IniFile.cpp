#include "common/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

struct CacheEntry {
    qint64 size = -1;
    QDateTime modified;
    IniDocument doc;
};

QHash<QString, CacheEntry> &cache()
{
    static QHash<QString, CacheEntry> c;
    return c;
}

QString cacheKey(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

struct Refusal {
    QString why;
    bool reported = false;
};

// Files that exist but could not be read, with the reason.
QHash<QString, Refusal> &refused()
{
    static QHash<QString, Refusal> r;
    return r;
}

void refuse(const QString &key, const QString &why)
{
    if (!refused().contains(key))
        refused().insert(key, Refusal{why, false});
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

namespace IniFile {

IniDocument load(const QString &path)
{
    const QFileInfo info(path);
    const QString key = cacheKey(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!info.isFile()) {
        refuse(key, info.isDir() ? QStringLiteral("it is a folder") : QStringLiteral("it is not a plain file"));
        return {};
    }
    auto it = cache().constFind(key);
    if (it != cache().constEnd() && it->size == info.size() && it->modified == info.lastModified())
        return it->doc;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        refuse(key, f.errorString());
        return {};
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        refuse(key, f.errorString());
        return {};
    }
    CacheEntry e{info.size(), info.lastModified(), IniDocument::fromBytes(bytes)};
    cache().insert(key, e);
    return e.doc;
}

FileState state(const QString &path)
{
    load(path);
    if (refused().contains(cacheKey(path)))
        return FileState::Unreadable;
    const QFileInfo info(path);
    return info.exists() || info.isSymLink() ? FileState::Readable : FileState::Missing;
}

QString takeUnreportedFailure(const QString &path)
{
    auto it = refused().find(cacheKey(path));
    if (it == refused().end() || it->reported)
        return {};
    it->reported = true;
    return it->why;
}

bool isRefused(const QString &path) { return refused().contains(cacheKey(path)); }

Restrict restrictToOwner(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Restrict::Failed;
    const QFileDevice::Permissions allowed = kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser;
    if ((info.permissions().toInt() & ~allowed.toInt()) == 0)
        return Restrict::AlreadyStrict;
    return QFile::setPermissions(path, kOwnerOnly) ? Restrict::Tightened : Restrict::Failed;
}

// The temporary file of an atomic save that was cut off: the file's name, a dot and six random
// letters, readable by its owner only (the save makes it so before writing). Six letters of one
// case are taken for a word ("backup"), and a file others may read for a copy made by hand.
bool isLeftoverSave(const QFileInfo &candidate, const QString &fileName)
{
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{6}$"));
    const QString name = candidate.fileName();
    if (candidate.isSymLink() || !name.startsWith(fileName + u'.'))
        return false;
    const QString tail = name.mid(fileName.size() + 1);
    if (!letters.match(tail).hasMatch() || tail == tail.toLower() || tail == tail.toUpper())
        return false;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    return (candidate.permissions() & others) == 0;
}

QStringList removeLeftoverSaves(const QString &path)
{
    const QFileInfo info(path);
    QStringList removed;
    const QDir dir = info.absoluteDir();
    for (const QFileInfo &candidate : dir.entryInfoList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (!isLeftoverSave(candidate, info.fileName()))
            continue;
        if (QFile::remove(candidate.absoluteFilePath()))
            removed << candidate.fileName();
    }
    return removed;
}

bool save(const QString &path, const IniDocument &doc)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return false;
    // What could not be read must not be replaced by the little the program knows of it.
    if (isRefused(path) || (info.exists() && !info.isFile()))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(kOwnerOnly);
    // A full disk or a quota shows only when the buffer is written out; the commit would then
    // put an empty file in the place of the good one.
    const QByteArray bytes = doc.toBytes();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return false;
    // QSaveFile keeps an existing file's mode; the settings hold passwords, so insist on 0600.
    QFile::setPermissions(path, kOwnerOnly);
    const QFileInfo after(path);
    cache().insert(cacheKey(path), CacheEntry{after.size(), after.lastModified(), doc});
    return true;
}

QString read(const QString &path, const QString &section, const QString &key)
{
    return load(path).value(section, key).value_or(QString());
}

bool write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    IniDocument doc = load(path);
    doc.setValue(section, key, value);
    return save(path, doc);
}

bool removeKey(const QString &path, const QString &section, const QString &key)
{
    IniDocument doc = load(path);
    if (!doc.removeKey(section, key))
        return true;
    return save(path, doc);
}

void clearCache()
{
    cache().clear();
    refused().clear();
}

} // namespace IniFile
