#pragma once
// Loading of skin pictures by file name: the skin folder first (the program folder's "Bitmaps",
// handed by the window that loads the picture), so that a user's restyled skin wins, then the
// copy built into the library for the controls' own pictures. An empty folder means the
// built-in copy only.

#include <QImage>
#include <QString>
#include <string_view>

QString skinPicturePath(const QString &skinFolder, std::string_view fileName);
// Reads a picture file by the format its suffix names; a file whose contents do not match its
// suffix is read by its contents, as QImage does. Qt asks every image plugin about a suffix that
// no plugin names (".png", ".bmp"), which loads all of them and their libraries on the first
// such picture; naming the format skips that. JPEG files are decoded by libjpeg-turbo straight
// into 32-bit rows, without the separate colour conversion of Qt's reader.
QImage readPictureFile(const QString &path);
QImage loadSkinPicture(std::string_view fileName, const QString &skinFolder = {});
