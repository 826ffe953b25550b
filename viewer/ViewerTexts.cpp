/*
 * Keeps the viewer's translated texts in a process-wide table filled by load or loadFrom. Each
 * text getter looks up its key and falls back to its English default when the table has no value.
 * Until load runs, or when no program folder or language file is found, every getter returns
 * English and qtLocale is empty.
 */
#include "viewer/ViewerTexts.h"

#include "common/AppPaths.h"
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

QString &locale()
{
    static QString name;
    return name;
}

// A key stored with an empty value counts as missing, so the English default shows.
QString text(const QString &key, const QString &english)
{
    const QString t = texts().value(key);
    return t.isEmpty() ? english : t;
}

} // namespace

void loadFrom(const QString &appPath)
{
    // Clearing first means a later load that finds no language file leaves English, not the
    // previous language's texts.
    texts().clear();
    locale().clear();
    QString name = IniFile::read(appPath + QStringLiteral("/Webcam.ini"), QStringLiteral("Options"),
                                 QStringLiteral("Language"));
    // A name that Language::isSafeName rejects is replaced by English before it becomes part of a
    // path.
    if (!Language::isSafeName(name))
        name = QStringLiteral("English");
    const QString file = Language::filePath(appPath, name);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // Only these seven keys are read from the [Imagoria] section; other keys in the file are
    // ignored.
    for (const char *key : {"Unreadable1", "UnreadableN", "TrashQuestion1", "TrashQuestionN", "TrashRefused1",
                            "TrashRefusedN", "NotAPicture"}) {
        const QString k = QString::fromLatin1(key);
        texts().insert(k, IniFile::read(file, QStringLiteral("Imagoria"), k));
    }
    locale() = IniFile::read(file, QStringLiteral("Program"), QStringLiteral("Locale")).trimmed();
}

QString programFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    const AppPaths::Resolution where = AppPaths::resolve(exeDir, AppPaths::defaultShareDirs(exeDir));
    return where.error.isEmpty() ? where.appPath : QString();
}

void load()
{
    const QString folder = programFolder();
    if (folder.isEmpty()) {
        texts().clear();
        locale().clear();
        return;
    }
    loadFrom(folder);
}

QString qtLocale()
{
    return locale();
}

QString unreadableCount(int count)
{
    // Only a count of exactly 1 gets the singular text; any other count, zero included, gets the
    // plural with %1 replaced, e.g. 3 gives "3 files could not be read."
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

QString notAPicture()
{
    return text(QStringLiteral("NotAPicture"), QStringLiteral("This file could not be read as a picture."));
}

} // namespace viewertexts
