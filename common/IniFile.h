#pragma once
// File access for INI files with the profile functions' behaviour (see IniDocument). Reads are
// served from a small cache that is checked against the file's size and time, because the
// language loader reads hundreds of keys in a row. Writes replace the file atomically and
// leave it readable by its owner only, since Webcam.ini holds passwords.

#include "common/IniDocument.h"

#include <QString>

namespace IniFile {

// The value of one key; empty when the key or the file is missing (the two look the same).
QString read(const QString &path, const QString &section, const QString &key);
// Writes one key in place; false when the file could not be written.
bool write(const QString &path, const QString &section, const QString &key, const QString &value);
bool removeKey(const QString &path, const QString &section, const QString &key);

IniDocument load(const QString &path);
// Refused (false) for a file that exists but could not be read: it is never replaced by what
// little the program knows of it, for as long as the program runs.
bool save(const QString &path, const IniDocument &doc);
// Forgets the cached documents and the refused files (a new start, for tests).
void clearCache();

enum class FileState {
    Missing,     // no file: every key reads empty
    Readable,
    Unreadable,  // something is there but could not be read; it is kept as it is
};
// Reads the file (or takes it from the cache) and tells which of the three it was.
FileState state(const QString &path);
// Why the file could not be read, the first time it is asked after the failure; empty
// afterwards and for a file without a failure, so that the failure is reported once.
QString takeUnreportedFailure(const QString &path);
// True when saves to the file are refused because it could not be read.
bool isRefused(const QString &path);

enum class Restrict { AlreadyStrict, Tightened, Failed };
// Leaves the file readable and writable by its owner only. A file that already is that strict
// is left alone.
Restrict restrictToOwner(const QString &path);
// Removes the temporary files that an atomic save of the file leaves behind when it is cut
// off (the file's name, a dot and six random letters of both cases, owner-only) and returns
// their names.
QStringList removeLeftoverSaves(const QString &path);

} // namespace IniFile
