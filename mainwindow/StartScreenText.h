#pragma once
// The texts the start screen prints on the monitor picture.

#include <QImage>
#include <QString>

namespace StartScreenText {
// "Version: " and the program's major, minor and revision numbers, then CR LF.
QString versionText(int major, int minor, int revision);
QString versionText();
inline QString searchDriver() { return QStringLiteral("search driver ..."); }
// The info picture (320 x 240) shows only the product's name, the same in every language; this
// adds the line under it ([Program] "Tagline") in the chosen language. Every road that puts
// the info picture on the monitor goes through here.
QImage withTagline(QImage info);
} // namespace StartScreenText
