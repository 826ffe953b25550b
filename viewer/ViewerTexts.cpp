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
    for (const char *key : {"Unreadable1", "UnreadableN", "TrashQuestion1", "TrashQuestionN", "TrashRefused1", "TrashRefusedN"}) {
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

QString trashQuestion(int count)
{
    if (count == 1)
        return text(QStringLiteral("TrashQuestion1"), QStringLiteral("Do you really want to move this picture to the trash?"));
    return text(QStringLiteral("TrashQuestionN"), QStringLiteral("Do you really want to move these %1 pictures to the trash?"))
        .arg(count);
}

QString trashRefused(int count)
{
    if (count == 1)
        return text(QStringLiteral("TrashRefused1"),
                    QStringLiteral("This picture could not be moved to the trash and was kept:"));
    return text(QStringLiteral("TrashRefusedN"),
                QStringLiteral("These %1 pictures could not be moved to the trash and were kept:"))
        .arg(count);
}

} // namespace viewertexts
