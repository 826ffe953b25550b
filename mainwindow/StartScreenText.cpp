#include "mainwindow/StartScreenText.h"

namespace StartScreenText {

QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("Version: %1.%2.%3\r\n").arg(major).arg(minor).arg(revision);
}

QString versionText() { return versionText(J9_VERSION_MAJOR, J9_VERSION_MINOR, J9_VERSION_REVISION); }

} // namespace StartScreenText
