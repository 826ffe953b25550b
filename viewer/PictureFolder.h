#pragma once
// The folder the viewer shows and its list of pictures. The server starts the viewer with the
// folder as its whole command line, so a folder with blanks arrives as several arguments that
// are joined again. The folder is always written with one trailing "/".

#include <QString>
#include <QStringList>

namespace picturefolder {

// The folder named by the command line's arguments (after the program's name): joined with
// blanks and trimmed at both ends. Quotation marks stay, as they always did.
QString folderFromArguments(const QStringList &arguments);

// The folder that is really listed for a requested one: the requested folder when it exists,
// otherwise `fallback` (the current folder). Absolute, cleaned, with one trailing "/".
QString resolveFolder(const QString &requested, const QString &fallback);

// Appends "/" when missing.
QString withTrailingSlash(const QString &folder);

// The picture files of a folder ("*.jpg", "*.jpe", "*.bmp" in any case), by name. Hidden
// files and folders are not listed; names that are not UTF-8 are (see FileNames).
QStringList listPictures(const QString &folder);

// The file name without its last four characters (".jpg") and its last three characters, as
// the status line and the characteristics show them.
QString nameWithoutExtension(const QString &fileName);
QString lastThree(const QString &fileName);

} // namespace picturefolder
