#include "common/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

} // namespace

namespace IniFile {

IniDocument load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QString key = cacheKey(path);
    auto it = cache().constFind(key);
    if (it != cache().constEnd() && it->size == info.size() && it->modified == info.lastModified())
        return it->doc;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    CacheEntry e{info.size(), info.lastModified(), IniDocument::fromBytes(f.readAll())};
    cache().insert(key, e);
    return e.doc;
}

bool save(const QString &path, const IniDocument &doc)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(doc.toBytes());
    if (!f.commit())
        return false;
    // QSaveFile keeps an existing file's mode; the settings hold passwords, so insist on 0600.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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

void clearCache() { cache().clear(); }

} // namespace IniFile
