#pragma once
// `ReadIni` and `WriteIni`: one key of an INI file. They leave the status line alone: it is
// the user's, not a trace of the settings file's keys.

#include <QString>

// At most 254 characters; empty when the key or the file is missing.
QString ReadIni(const QString &file, const QString &section, const QString &key);
// Non-zero when written. Values are written as given: callers remove line breaks first
// (see sanitizeIniValue), because a raw line break would start a new key or section.
int WriteIni(const QString &file, const QString &section, const QString &key, const QString &value);

// CR and LF removed: what a one-line value may hold in the file.
QString sanitizeIniValue(const QString &value);
