#include "controls/SkinPictures.h"

#include <QFileInfo>

namespace {
QString toQString(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
} // namespace

QString skinPicturePath(const QString &skinFolder, std::string_view fileName)
{
    return skinFolder + QLatin1Char('/') + toQString(fileName);
}

QImage loadSkinPicture(std::string_view fileName, const QString &skinFolder)
{
    QImage img;
    if (!skinFolder.isEmpty()) {
        const QString path = skinPicturePath(skinFolder, fileName);
        if (QFileInfo::exists(path))
            img.load(path);
    }
    if (img.isNull())
        img.load(QStringLiteral(":/skin/") + toQString(fileName));
    return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}
