#pragma once
// File names as bytes. Linux names are bytes, and a camera, an old system or a copied archive
// leaves names that are not UTF-8. Qt skips such names in its listings and cannot open them
// again from the text it would make of them, so the viewer lists its folder itself and keeps
// every byte that is not UTF-8 as one reserved character (U+DC80 to U+DCFF, the way Python
// keeps them); encode() gives exactly the bytes back. A valid UTF-8 name is plain text either
// way, so for those both agree with QFile::encodeName and decodeName.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace filenames {

QString decode(const QByteArray &bytes);
QByteArray encode(const QString &name);

// The names in a folder (files and links to files; no folders), undecodable ones included.
QStringList listFiles(const QString &folder);
// True when the path names something that exists (a file the viewer may try to read).
bool exists(const QString &path);
// Shows a name on screen: every kept byte becomes U+FFFD.
QString forDisplay(const QString &name);

} // namespace filenames
