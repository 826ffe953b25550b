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
bool save(const QString &path, const IniDocument &doc);
void clearCache();

} // namespace IniFile
