#pragma once
// Replacing a file whole, so that a full disk, a crash or a kill leaves either the old file or
// the new one, never a part. The bytes go to a temporary file beside the target, reach the
// disk, and are then renamed over the target in one step.
//
// The temporary file has a name no user would choose: hidden, with this program's marker
// (".Webcam.ini.J9_Server-save-aB3dEf"). A kill can leave one behind; only such names count as
// leftovers, so the user's own copies ("Webcam.ini.Backup", ".bak", "~", ".orig") are never
// taken for one.

#include <QByteArrayView>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <functional>

namespace AtomicWrite {

struct Options {
    // Readable and writable by its owner only; otherwise as the owner's other new files are
    // (the umask), or as the file it replaces was.
    bool ownerOnly = true;
    // On the disk before the rename, and the rename with its folder: for a file whose loss
    // would lose the user's settings. Pages and pictures are made again and need no wait.
    bool synced = true;
};
// The settings, the registry file, the system report.
inline constexpr Options kKept{true, true};
// Served pages, their pictures, saved pictures.
inline constexpr Options kMadeAgain{false, false};

// The start of the temporary file's name for a file of that name; six letters or digits follow.
QString temporaryPrefix(const QString &fileName);

// Writes bytes as the whole new content of path, readable and writable by its owner only (see
// Options). A
// symbolic link keeps pointing where it did: the file it names is replaced. False, with the
// file as it was and no temporary file left, when anything fails; error then says why.
bool replace(const QString &path, const QByteArray &bytes, QString *error = nullptr, Options options = kKept);

// The same, the bytes coming in pieces: `fill` hands each piece to the write it is given
// (which returns false when the piece could not be written) and returns false on a failure of
// its own (a source that could not be read). Every piece's write is checked.
using PieceWrite = std::function<bool(QByteArrayView)>;
bool replaceWith(const QString &path, const std::function<bool(const PieceWrite &)> &fill, QString *error = nullptr,
                 Options options = kKept);

// True for a temporary file of a cut-off write of fileName: our name, a plain file of this
// user's, whatever its mode (a kill after the write gave it its final mode leaves it so).
bool isLeftover(const QFileInfo &candidate, const QString &fileName);
// Removes the leftovers of cut-off writes of path and returns their names.
QStringList removeLeftovers(const QString &path);
// Removes the leftovers of cut-off writes of any file of a folder (pages, saved pictures) and
// returns their names. Only names of exactly that shape count; look-alikes stay.
QStringList removeLeftoversIn(const QString &folder);

} // namespace AtomicWrite
