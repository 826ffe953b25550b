#pragma once
// Finding the program folder (`AppPath`). It is the folder of the executable when that folder
// holds Language/ and is writable (the build output folder, or a copy in the user's home).
// J9_APP_PATH overrides it. Otherwise the shipped data is copied once into
// $XDG_DATA_HOME/J9_Server and that copy is used.

#include <QString>

namespace AppPaths {

struct Resolution {
    QString appPath;
    QString error;   // non-empty when no usable folder was found
    bool seeded = false;
};

// exeDir: the executable's folder; shareDirs: read-only places that may hold shipped data.
Resolution resolve(const QString &exeDir, const QStringList &shareDirs);
// The shipped-data folders to try, for an executable in exeDir (../share/J9_Server and the
// XDG data directories).
QStringList defaultShareDirs(const QString &exeDir);
bool copyTree(const QString &from, const QString &to);

} // namespace AppPaths
