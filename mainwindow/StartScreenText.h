#pragma once
// The texts the start screen prints on the monitor picture.

#include <QString>

namespace StartScreenText {
// "Version: " and the program's major, minor and revision numbers, then CR LF.
QString versionText(int major, int minor, int revision);
QString versionText();
inline QString searchDriver() { return QStringLiteral("search driver ..."); }
} // namespace StartScreenText
