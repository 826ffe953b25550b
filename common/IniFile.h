#pragma once
// File access for INI files with the profile functions' behaviour (see IniDocument). Reads are
// served from a small cache that is checked against the file's size and time, because the
// language loader reads hundreds of keys in a row. Writes replace the file atomically (see
// AtomicWrite) and leave it readable by its owner only, since Webcam.ini holds passwords.

#include "common/IniDocument.h"

#include <QString>
#include <optional>

namespace IniFile {

// Settings and language files are small. A larger file is refused unread, so that a damaged
// or hostile file can take neither the program's memory nor its time.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// The value of one key; empty when the key or the file is missing (the two look the same).
QString read(const QString &path, const QString &section, const QString &key);
// Writes one key in place; false when the file could not be written. A key that holds the
// value already is not written again.
bool write(const QString &path, const QString &section, const QString &key, const QString &value);
bool removeKey(const QString &path, const QString &section, const QString &key);

// Empty for a file that is missing or refused.
IniDocument load(const QString &path);
// Refused (false) for a file that exists but could not be read, or was found not to be what it
// should be: it is never replaced by what little the program knows of it, for as long as the
// program runs. Refused too for a file whose mode denies the user writing: it stays as it is,
// mode and all.
bool save(const QString &path, const IniDocument &doc);
// Forgets the cached documents and the refused files (a new start, for tests).
void clearCache();

enum class FileState {
    Missing,     // no file: every key reads empty
    Readable,
    Unreadable,  // something is there but is not read (see Refusal); it is kept as it is
};
// Reads the file (or takes it from the cache) and tells which of the three it was.
FileState state(const QString &path);

enum class Refusal {
    Unreadable,  // the system could not read it, or it is no plain file
    TooLarge,    // above kMaxFileBytes
    NotWanted,   // read, but its reader found it is not what the file should hold
};
struct Failure {
    Refusal reason = Refusal::Unreadable;
    QString why;
};
// Refuses a file that was read but is not what it should be: from now on it reads empty and is
// never saved over, as an unreadable one.
void keepAsItIs(const QString &path, const QString &why);
// Why the file is refused, the first time it is asked after the refusal; nothing afterwards
// and for a file that is not refused, so that each refusal is reported once.
std::optional<Failure> takeUnreportedFailure(const QString &path);
// True when saves to the file are refused.
bool isRefused(const QString &path);

enum class Restrict { AlreadyStrict, Tightened, Failed, LeftReadOnly };
// Leaves the file readable and writable by its owner only. A file that already is that strict
// is left alone, and so is one the user made read-only (LeftReadOnly).
Restrict restrictToOwner(const QString &path);

} // namespace IniFile
