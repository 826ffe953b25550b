#include "viewer/ViewerTexts.h"

#include "common/IniFile.h"
#include "common/Language.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

namespace viewertexts {

namespace {

QHash<QString, QString> &texts()
{
    static QHash<QString, QString> table;
    return table;
}

QString text(const QString &key, const QString &english)
{
    const QString t = texts().value(key);
    return t.isEmpty() ? english : t;
}

} // namespace

void loadFrom(const QString &appPath)
{
    texts().clear();
    QString name = IniFile::read(appPath + QStringLiteral("/Webcam.ini"), QStringLiteral("Options"),
                                 QStringLiteral("Language"));
    if (!Language::isSafeName(name))
        name = QStringLiteral("English");
    const QString file = Language::filePath(appPath, name);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    for (const char *key : {"Unreadable1", "UnreadableN"}) {
        const QString k = QString::fromLatin1(key);
        texts().insert(k, IniFile::read(file, QStringLiteral("Imagoria"), k));
    }
}

void load()
{
    const QString overridden = qEnvironmentVariable("J9_APP_PATH");
    loadFrom(overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden);
}

QString unreadableCount(int count)
{
    if (count == 1)
        return text(QStringLiteral("Unreadable1"), QStringLiteral("1 file could not be read."));
    return text(QStringLiteral("UnreadableN"), QStringLiteral("%1 files could not be read."))
        .arg(count);
}

} // namespace viewertexts
