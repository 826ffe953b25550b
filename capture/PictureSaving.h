#pragma once
// Saving the live frame as a JPEG file named by the date and time it was taken
// ("yyyy.mm.dd hh-mm-ss.jpg"), pruning the saved pictures oldest first, and the alert sound.
// Pruning only ever touches names of exactly that shape, so a user's own files in the
// folder are neither counted nor deleted.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

struct SavingSettings {
    int DeletePicture = 0;     // 1: prune to PictureCount
    int PictureCount = 30;     // saved pictures to keep
    QString SavePath;          // the picture folder
    int ShowMessages = 1;      // 1: error boxes are shown
    QString soundMissingText;  // the language text logged when the alert sound is missing
};

class PictureSaving : public QObject {
    Q_OBJECT
    Q_PROPERTY(int savedCount READ savedCount NOTIFY savedCountChanged)
public:
    static constexpr int kHardLimit = 1000;

    explicit PictureSaving(QObject *parent = nullptr);

    void setSettings(const SavingSettings &settings) { m_settings = settings; }
    // The folder as stored after pruning, with its trailing separator.
    QString savePath() const { return m_settings.SavePath; }

    // Wired by the program: the live frame exported as JPEG at a quality in percent (empty on
    // failure), a sound player that does not wait, and the wall clock.
    std::function<QByteArray(int quality)> exportJpeg;
    std::function<void(const QString &path)> playSound;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Deleting one file; tests make some files undeletable.
    std::function<bool(const QString &path)> removeFile = [](const QString &path) {
        return QFile::remove(path);
    };

    static QString pictureName(const QDateTime &time);
    static bool isSavedPictureName(const QString &name);
    // The saved pictures of a folder, oldest first (name order is date order).
    static QStringList listSavedPictures(const QString &folder);

    // False when no picture was written. A write that starts failing (a full disk, a folder
    // gone) is told once in the event log, and once when pictures are saved again: the frame
    // event saves many times a second.
    bool SaveCurrentPicture();
    int PruneSavedPictures();
    void PlayAlertSound(bool play);

    int savedCount() const { return m_savedCount; }  // Label8

signals:
    void savedCountChanged(int count);

private:
    void setSavedCount(int count);
    bool m_soundMissingLogged = false;
    bool m_saveFailing = false;

    SavingSettings m_settings;
    int m_savedCount = 0;
};
