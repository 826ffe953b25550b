#pragma once
// What the viewer does to its files: Delete moves the chosen pictures to the desktop's trash
// after the user confirms, and Edit opens a picture with the desktop's program for its type.
// The trash, the opener and the question are passed in, so tests run them on stubs.

#include "common/Prompts.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace fileactions {

// Moves one file to the trash; false when it stays where it was. Never deletes for good.
using TrashFn = std::function<bool(const QString &path)>;
// Opens a file with the desktop's program; the answer is not looked at.
using OpenFn = std::function<bool(const QString &path)>;

// The freedesktop trash: the home trash for a file on its file system, else the trash at the
// top of the file's own file system. The file is moved by its real bytes (a name that is not
// UTF-8 keeps them, see FileNames), and its entry names those bytes, so that a file manager
// puts it back under the very same name. With no trash to move to, the file stays.
bool moveToDesktopTrash(const QString &path);
// The Path value of a trash entry: the path's bytes percent-encoded, "/" kept, as the
// freedesktop trash wants it, so that a file manager can put the file back.
QByteArray encodeTrashPath(const QByteArray &pathBytes);

// QDesktopServices with the file's address.
bool openWithDesktop(const QString &path);

struct TrashOutcome {
    bool aborted = false;  // the user said no, or there was nothing to move
    int moved = 0;         // files really in the trash now
    QStringList failed;    // files that stayed
};

// Asks once for all files, then moves each one. Only files that really left their folder
// count as moved.
TrashOutcome trashFiles(const QStringList &paths, Prompts &prompts, const TrashFn &trash);

// The question before a Delete.
QString confirmText(int count);
// The notice when some files could not be moved.
QString failedText(const QStringList &failed);

} // namespace fileactions
