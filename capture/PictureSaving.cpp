/*
 * Writes the live frame as a JPEG named by its capture time, keeps the folder's saved pictures
 * within a count, and plays the alert sound. SaveCurrentPicture gets the bytes from exportJpeg and
 * writes them through AtomicWrite. When DeletePicture is 1 it then prunes. Pruning lists only
 * names of the saved-picture shape and publishes their number through savedCount. Saving and the
 * sound each keep a flag, so a lasting failure is logged once rather than on every frame.
 */
#include "capture/PictureSaving.h"

#include "common/AppState.h"
#include "common/AtomicWrite.h"
#include "common/EventLog.h"
#include "common/Messages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

PictureSaving::PictureSaving(QObject *parent) : QObject(parent) {}

QString PictureSaving::pictureName(const QDateTime &time)
{
    // The zero-padded fields run from year down to second, so name order matches time order, which
    // listSavedPictures relies on.
    return time.toString(QStringLiteral("yyyy.MM.dd HH-mm-ss")) + QStringLiteral(".jpg");
}

bool PictureSaving::isSavedPictureName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2} \\d{2}-\\d{2}-\\d{2}\\.jpg$"));
    return pattern.match(name).hasMatch();
}

QStringList PictureSaving::listSavedPictures(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.jpg")},
                                                     QDir::Files | QDir::Hidden, QDir::Name);
    QStringList saved;
    for (const QString &name : names) {
        if (isSavedPictureName(name))
            saved << name;
    }
    return saved;
}

bool PictureSaving::SaveCurrentPicture()
{
    const QString name = pictureName(clock());
    // With no exporter or an empty export nothing is written and the failing flag keeps its value,
    // but pruning still runs.
    const QByteArray jpeg = exportJpeg ? exportJpeg(app().JpegQuality) : QByteArray();
    bool saved = false;
    if (!jpeg.isEmpty()) {
        QDir folder(m_settings.SavePath);
        // A picture saved twice within one second replaces the first; a full disk leaves no
        // cut picture.
        QString why;
        saved = AtomicWrite::replace(folder.filePath(name), jpeg, &why, AtomicWrite::kMadeAgain);
        if (!saved && !m_saveFailing)
            LogStatus(Messages::text("PicturesNotSaved", "Pictures are not saved: %1 cannot be written (%2)")
                          .arg(folder.filePath(name), Messages::reason(why)));
        else if (saved && m_saveFailing)
            LogStatus(Messages::text("PicturesSavedAgain", "Pictures are saved again in %1").arg(folder.path()));
        m_saveFailing = !saved;
    }
    if (m_settings.DeletePicture == 1)
        PruneSavedPictures();
    return saved;
}

int PictureSaving::PruneSavedPictures()
{
    // The separator is added to the stored setting itself, so savePath reports it from then on,
    // and file paths below are built by plain concatenation.
    if (!m_settings.SavePath.endsWith(QLatin1Char('/')))
        m_settings.SavePath += QLatin1Char('/');
    const QString folder = m_settings.SavePath;
    QSet<QString> undeletable;
    for (;;) {
        const QStringList pictures = listSavedPictures(folder);
        setSavedCount(int(pictures.size()));
        int keep = kHardLimit;
        // Without DeletePicture only kHardLimit applies, and a negative PictureCount keeps 0. For
        // example, 35 pictures with PictureCount 30 give a surplus of 5, so the five oldest names
        // are deleted.
        if (m_settings.DeletePicture == 1)
            keep = qMin(keep, qMax(0, m_settings.PictureCount));
        qsizetype surplus = pictures.size() - keep;
        bool deleted = false;
        // Oldest first; a file that cannot be deleted is passed over with one log line.
        for (const QString &name : pictures) {
            if (surplus <= 0)
                break;
            // A name that failed once is skipped for the rest of the call, so it is logged only
            // once and the next name is tried in its place.
            if (undeletable.contains(name))
                continue;
            if (removeFile(folder + name)) {
                deleted = true;
                --surplus;
            } else {
                undeletable.insert(name);
                LogStatus(Messages::text("CannotDelete", "Cannot delete %1").arg(folder + name));
            }
        }
        // A pass that deletes something lists the folder again. The call ends on a pass that
        // deletes nothing and returns the count from that last listing.
        if (!deleted)
            return m_savedCount;
    }
}

void PictureSaving::PlayAlertSound(bool play)
{
    if (!play)
        return;
    const QString path = app().AppPath + QStringLiteral("/Click.wav");
    if (QFile::exists(path)) {
        // Finding the file again re-arms the missing-file log line.
        m_soundMissingLogged = false;
        if (playSound)
            playSound(path);
        return;
    }
    // The alert comes with every frame that shows motion: a box each time would bury the
    // window, so a missing file is told once in the event log until it is there again.
    if (m_soundMissingLogged)
        return;
    m_soundMissingLogged = true;
    const QString text = m_settings.soundMissingText.trimmed();
    LogStatus((text.isEmpty() ? QStringLiteral("File or folder not found:") : text) + u' ' + path);
}

void PictureSaving::setSavedCount(int count)
{
    // The signal fires only when the count actually changes.
    if (count != m_savedCount) {
        m_savedCount = count;
        emit savedCountChanged(count);
    }
}
