#pragma once
// Replacing a file whole, so that a full disk, a crash or a kill leaves either the old file or
// the new one, never a part. The bytes go to a temporary file beside the target, reach the
// disk, and are then renamed over the target in one step.
//
// The temporary file has a name no user would choose: hidden, with this program's marker
// (".Webcam.ini.J9_Server-save-aB3dEf"). A kill can leave one behind; only such names count as
// leftovers, so the user's own copies ("Webcam.ini.Backup", ".bak", "~", ".orig") are never
// taken for one.

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace AtomicWrite {

// The start of the temporary file's name for a file of that name; six letters or digits follow.
QString temporaryPrefix(const QString &fileName);

// Writes bytes as the whole new content of path, readable and writable by its owner only. A
// symbolic link keeps pointing where it did: the file it names is replaced. False, with the
// file as it was and no temporary file left, when anything fails; error then says why.
bool replace(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// True for a temporary file of a cut-off write of fileName: our name, a plain file of its
// owner alone (the write makes it so before it writes a byte).
bool isLeftover(const QFileInfo &candidate, const QString &fileName);
// Removes the leftovers of cut-off writes of path and returns their names.
QStringList removeLeftovers(const QString &path);

} // namespace AtomicWrite
