#pragma once
// File and folder tests and path helpers. Paths use "/". A file whose name begins with a dot
// is hidden, as the file managers show it, and counts as absent for FileExists.

#include <QString>

// True when the path names a file that is not hidden, or, when its file-name part holds the
// wildcards "*" or "?", when any such file matches. Folders and errors give false.
bool FileExists(const QString &path);
// True when the path names a folder (hidden or not) or a file that FileExists would find;
// wildcards as for FileExists.
bool FolderExists(const QString &path);
// The part after the last "/": the whole text without "/", empty when it ends with "/".
QString FileNameOfPath(const QString &path);
// There are no short path names here: the path itself.
QString GetShortPath(const QString &path);

// "*" and "?" match any run of characters and any one character; everything else, "[" too,
// matches itself; "*.*" matches every name, as it did on Windows. Case-sensitive, as the file
// system is.
bool matchesWildcard(const QString &pattern, const QString &name);
bool hasWildcard(const QString &name);
