#include "common/IniFile.h"

#include "common/AtomicWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>
#include <unistd.h>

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

struct Refused {
    IniFile::Failure failure;
    bool reported = false;
};

// Files that exist but are not read, with the reason.
QHash<QString, Refused> &refused()
{
    static QHash<QString, Refused> r;
    return r;
}

void refuse(const QString &key, IniFile::Refusal reason, const QString &why)
{
    if (!refused().contains(key))
        refused().insert(key, Refused{{reason, why}, false});
}

void refuse(const QString &key, const QString &why) { refuse(key, IniFile::Refusal::Unreadable, why); }

// The whole file, or nothing when it cannot be read or is larger than the cap (it may grow
// between the look at its size and the read, so the read itself stops past the cap too).
std::optional<QByteArray> readCapped(const QString &path, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        refuse(key, f.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = f.read(IniFile::kMaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        refuse(key, f.errorString());
        return std::nullopt;
    }
    if (bytes.size() > IniFile::kMaxFileBytes) {
        refuse(key, IniFile::Refusal::TooLarge, QString());
        return std::nullopt;
    }
    return bytes;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// False for an existing file whose mode denies this user writing (by the owner's, the group's
// or the others' bits, as the system would for a normal user, root too): the user made it
// read-only to keep it as it is.
bool writableByMode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true;  // no file yet: the folder decides
    if (st.st_uid == ::geteuid())
        return (st.st_mode & S_IWUSR) != 0;
    if (st.st_gid == ::getegid())
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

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
    // A refused file reads empty for the whole run, so that what is used and what is kept agree.
    if (refused().contains(key))
        return {};
    if (info.size() > kMaxFileBytes) {
        refuse(key, Refusal::TooLarge, QString());
        return {};
    }
    auto it = cache().constFind(key);
    if (it != cache().constEnd() && it->size == info.size() && it->modified == info.lastModified())
        return it->doc;
    const std::optional<QByteArray> bytes = readCapped(path, key);
    if (!bytes)
        return {};
    CacheEntry e{info.size(), info.lastModified(), IniDocument::fromBytes(*bytes)};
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

void keepAsItIs(const QString &path, const QString &why)
{
    const QString key = cacheKey(path);
    refuse(key, Refusal::NotWanted, why);
    cache().remove(key);
}

std::optional<Failure> takeUnreportedFailure(const QString &path)
{
    auto it = refused().find(cacheKey(path));
    if (it == refused().end() || it->reported)
        return std::nullopt;
    it->reported = true;
    return it->failure;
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
    // A file the user made read-only keeps its mode as it keeps its contents.
    if (!writableByMode(path))
        return Restrict::LeftReadOnly;
    return QFile::setPermissions(path, kOwnerOnly) ? Restrict::Tightened : Restrict::Failed;
}

bool save(const QString &path, const IniDocument &doc)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return false;
    // What could not be read must not be replaced by the little the program knows of it.
    if (isRefused(path) || (info.exists() && !info.isFile()))
        return false;
    // A file the user made read-only is not replaced (the folder would allow the rename).
    if (!writableByMode(path))
        return false;
    // The new file is its owner's alone from the start: the settings hold passwords.
    if (!AtomicWrite::replace(path, doc.toBytes()))
        return false;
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
    // A value that is stored already needs no new file (a knob sends the same angle often).
    if (doc.value(section, key) == value)
        return true;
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
