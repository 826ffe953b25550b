#pragma once
// Loading of skin pictures by file name: the program folder's "Bitmaps" first, so that a user's
// restyled skin wins, then the copy built into the library for the controls' own pictures.

#include <QImage>
#include <QString>
#include <string_view>

QString skinPicturePath(std::string_view fileName);
QImage loadSkinPicture(std::string_view fileName);
