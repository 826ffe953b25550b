#pragma once
// Loading of skin pictures by file name: the skin folder first (the program folder's "Bitmaps",
// handed by the window that loads the picture), so that a user's restyled skin wins, then the
// copy built into the library for the controls' own pictures. An empty folder means the
// built-in copy only.

#include <QImage>
#include <QString>
#include <string_view>

QString skinPicturePath(const QString &skinFolder, std::string_view fileName);
QImage loadSkinPicture(std::string_view fileName, const QString &skinFolder = {});
