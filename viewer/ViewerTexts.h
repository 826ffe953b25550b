#pragma once
// The viewer's own texts in the language the server is set to: section [Imagoria] of
// Language/<name>/language.ini in the program folder, where <name> is the "Language" of
// Webcam.ini's [Options] (English when there is none). A text the file lacks keeps its
// English default, so the viewer never shows an empty line.

#include <QString>

namespace viewertexts {

// The server's program folder, found as the server finds it (common/AppPaths): J9_APP_PATH,
// else the executable's folder when it holds the data, else the user's copy in
// $XDG_DATA_HOME/J9_Server. Empty when there is none.
QString programFolder();
// Reads the texts of the program folder.
void load();
// Reads the texts of the given program folder (tests).
void loadFrom(const QString &appPath);

// The locale the language file names for Qt's own texts ("de"); empty when none is loaded.
QString qtLocale();

// "1 file could not be read." / "N files could not be read."
QString unreadableCount(int count);
// The question before pictures go to the trash, for one picture or for `count`.
QString trashQuestion(int count);
// The first line of the box that lists the pictures the trash did not take.
QString trashRefused(int count);
// What the characteristics say in place of a picture's measures when its file is no picture
// the viewer can read.
QString notAPicture();

} // namespace viewertexts
