#include "controls/SkinPictures.h"

#include "common/AppState.h"

#include <QFileInfo>

namespace {
QString toQString(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
} // namespace

QString skinPicturePath(std::string_view fileName)
{
    return app().AppPath + QStringLiteral("/Bitmaps/") + toQString(fileName);
}

QImage loadSkinPicture(std::string_view fileName)
{
    QImage img;
    if (!app().AppPath.isEmpty()) {
        const QString path = skinPicturePath(fileName);
        if (QFileInfo::exists(path))
            img.load(path);
    }
    if (img.isNull())
        img.load(QStringLiteral(":/skin/") + toQString(fileName));
    return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}
