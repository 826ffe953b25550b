/*
 * Tests PictureSaving, which writes the current frame as a JPEG named for the moment it is saved.
 * It also prunes older saved pictures, logs when saving fails and recovers, and plays the alert
 * sound. Replaceable members drive it: exportJpeg supplies the bytes, clock the time, removeFile
 * the deletion and playSound the playback. setSettings supplies the options before any call.
 * Results are checked on disk in temporary folders and in the app's event log, which init resets
 * for each test.
 */
#include "capture/PictureSaving.h"
#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/helpers/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {
// Creates or truncates the file with the given bytes. A failing QVERIFY inside this void helper
// returns from the helper and marks the current test failed.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Pictures named for consecutive seconds from 2024-01-01 00:00:00, oldest first.
QStringList makePictures(const QString &folder, int count)
{
    QStringList names;
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        // The names come from pictureName itself, so isSavedPictureName accepts them and they sort
        // oldest first.
        names << PictureSaving::pictureName(base.addSecs(i));
        touch(folder + QLatin1Char('/') + names.last());
    }
    return names;
}
} // namespace

class TestMotionSaving : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::resetForTests(); }

    // Every field is zero padded to a fixed width, with dots in the date, dashes in the time and a
    // lower-case .jpg extension.
    void name()
    {
        QCOMPARE(PictureSaving::pictureName(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 6))),
                 QStringLiteral("2024.03.09 07-05-06.jpg"));
        QCOMPARE(PictureSaving::pictureName(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
                 QStringLiteral("2024.12.31 23-59-59.jpg"));
    }

    // Only the exact pattern counts: fixed-width digit fields, nothing before or after, and a
    // lower-case extension. Names with the same separators but letters are refused, so pruning
    // leaves such user files alone.
    void savedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("ours") << "2024.03.09 07-05-06.jpg" << true;
        QTest::newRow("short fields") << "2024.3.9 7-5-6.jpg" << false;
        QTest::newRow("prefix") << "holiday 2024.03.09 07-05-06.jpg" << false;
        QTest::newRow("suffix") << "2024.03.09 07-05-06.jpg.bak" << false;
        QTest::newRow("capital extension") << "2024.03.09 07-05-06.JPG" << false;
        QTest::newRow("same shape, not ours") << "a.b.c-d-e.jpg" << false;
        QTest::newRow("letters in digits") << "2024.03.09 07-05-0x.jpg" << false;
    }
    void savedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(PictureSaving::isSavedPictureName(name), ours);
    }

    // Two saves within the same clock second get the same name, so the second overwrites the first
    // and a single file remains. exportJpeg receives JpegQuality from the app state each time.
    void saveWritesTheJpegAndReplacesWithinASecond()
    {
        QTemporaryDir dir;
        PictureSaving saving;
        saving.setSettings({0, 30, dir.path(), 1, {}});
        QByteArray jpeg = "first";
        QList<int> qualities;
        saving.exportJpeg = [&](int q) { qualities << q; return jpeg; };
        saving.clock = [] { return QDateTime(QDate(2024, 3, 9), QTime(7, 5, 6)); };
        app().JpegQuality = 65;
        QVERIFY(saving.SaveCurrentPicture());
        jpeg = "second";
        QVERIFY(saving.SaveCurrentPicture());
        QFile f(dir.filePath(QStringLiteral("2024.03.09 07-05-06.jpg")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second"));
        QCOMPARE(qualities, (QList<int>{65, 65}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    // An empty byte array from exportJpeg counts as failure, and no file is created.
    void failedExportWritesNothing()
    {
        QTemporaryDir dir;
        PictureSaving saving;
        saving.setSettings({0, 30, dir.path(), 1, {}});
        saving.exportJpeg = [](int) { return QByteArray(); };
        QVERIFY(!saving.SaveCurrentPicture());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // Saving on a full disk fails for every frame until there is room again: the event log
    // says so once when it starts failing and once when pictures are saved again. Each letter
    // is one save: "f" on a full disk, "o" with room.
    void fullDiskIsToldOnceAndOnceOnRecovery_data()
    {
        QTest::addColumn<QString>("saves");
        QTest::addColumn<QStringList>("told");
        const QString failing = QStringLiteral("Pictures are not saved");
        const QString again = QStringLiteral("Pictures are saved again");
        QTest::newRow("room all along") << "ooo" << QStringList();
        QTest::newRow("full from the first picture") << "ffff" << QStringList{failing};
        QTest::newRow("full, then room") << "offfoo" << QStringList{failing, again};
        QTest::newRow("full twice") << "ffoffo" << QStringList{failing, again, failing, again};
    }
    void fullDiskIsToldOnceAndOnceOnRecovery()
    {
        QFETCH(QString, saves);
        QFETCH(QStringList, told);
        QTemporaryDir dir;
        PictureSaving saving;
        saving.setSettings({0, 30, dir.path(), 1, {}});
        saving.exportJpeg = [](int) { return QByteArray(2048, 'j'); };
        QDateTime now(QDate(2024, 3, 9), QTime(7, 5, 6));
        saving.clock = [&now] { return now; };
        int saved = 0;
        // The clock moves one second per save, so every successful save gets a new name and the
        // file count equals saved.
        for (const QChar save : saves) {
            now = now.addSecs(1);
            // A 1024-byte file size limit against a 2048-byte JPEG makes an "f" save fail.
            // Resetting the optional lifts the limit again before the next save.
            std::optional<FileSizeLimit> fullDisk;
            if (save == u'f')
                fullDisk.emplace(1024);
            QCOMPARE(saving.SaveCurrentPicture(), save == u'o');
            fullDisk.reset();
            saved += save == u'o';
        }
        const QStringList log = app().log().messages();
        QCOMPARE(log.size(), told.size());
        for (int i = 0; i < told.size(); ++i)
            QVERIFY2(log[i].startsWith(told[i]), qPrintable(log[i]));
        if (!told.isEmpty()) {
            // The first log line names the folder and ends with the system's error text for the
            // refused write.
            QVERIFY2(log.first().contains(dir.path()), qPrintable(log.first()));
            QVERIFY2(log.first().endsWith(QStringLiteral("(File too large)")), qPrintable(log.first()));
        }
        // Nothing cut is left: only whole pictures, and no temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), saved);
    }

    // Pruning is on, and 30 pictures are kept. There are 30 already, so the new save makes 31 and
    // the oldest is deleted, leaving 30. savePath ends with a slash.
    void saving31stPrunesTheOldest()
    {
        QTemporaryDir dir;
        const QStringList names = makePictures(dir.path(), 30);
        PictureSaving saving;
        saving.setSettings({1, 30, dir.path(), 1, {}});
        saving.exportJpeg = [](int) { return QByteArray("jpeg"); };
        saving.clock = [] { return QDateTime(QDate(2025, 1, 1), QTime(0, 0)); };
        QVERIFY(saving.SaveCurrentPicture());
        QCOMPARE(saving.savedCount(), 30);
        QVERIFY(!QFile::exists(dir.filePath(names.first())));
        QVERIFY(QFile::exists(dir.filePath(names[1])));
        QVERIFY(saving.savePath().endsWith(QLatin1Char('/')));
    }

    // Pruning is off, but 1001 saved pictures are over the fixed cap of 1000, so only the oldest
    // goes. PruneSavedPictures returns the number left, and look-alike user files are untouched.
    void hardLimitWithUserFilesPresent()
    {
        QTemporaryDir dir;
        const QStringList names = makePictures(dir.path(), 1001);
        const QStringList userFiles{QStringLiteral("a.b.c-d-e.jpg"), QStringLiteral("notes.txt"),
                                    QStringLiteral("0000.00.00 00-00-00.jpeg"),
                                    QStringLiteral("my 2000.01.01 00-00-00.jpg")};
        for (const QString &f : userFiles)
            touch(dir.filePath(f));
        PictureSaving saving;
        saving.setSettings({0, 30, dir.path(), 1, {}});  // pruning off: only the 1000 cap
        QCOMPARE(saving.PruneSavedPictures(), 1000);
        QCOMPARE(saving.savedCount(), 1000);
        QVERIFY(!QFile::exists(dir.filePath(names.first())));
        for (const QString &f : userFiles)
            QVERIFY2(QFile::exists(dir.filePath(f)), qPrintable(f));
    }

    // Five pictures with a limit of 2, and the oldest cannot be removed. Pruning tries it once,
    // logs one "Cannot delete" line and moves on through the next three. That leaves the
    // undeletable picture and the newest.
    void undeletableFileIsSkippedOnce()
    {
        QTemporaryDir dir;
        const QStringList names = makePictures(dir.path(), 5);
        PictureSaving saving;
        saving.setSettings({1, 2, dir.path(), 1, {}});
        QStringList tried;
        saving.removeFile = [&](const QString &path) {
            tried << QFileInfo(path).fileName();
            return !path.endsWith(names.first()) && QFile::remove(path);
        };
        QCOMPARE(saving.PruneSavedPictures(), 2);  // the undeletable one still counts
        QCOMPARE(tried.count(names.first()), 1);
        QVERIFY(QFile::exists(dir.filePath(names[0])));
        QVERIFY(!QFile::exists(dir.filePath(names[1])));
        QVERIFY(!QFile::exists(dir.filePath(names[2])));
        QVERIFY(!QFile::exists(dir.filePath(names[3])));
        QVERIFY(QFile::exists(dir.filePath(names[4])));
        int lines = 0;
        for (const EventLog::Row &row : app().log().rows())
            lines += row.message.startsWith(QStringLiteral("Cannot delete")) ? 1 : 0;
        QCOMPARE(lines, 1);
    }

    // A folder that does not exist counts as holding no pictures, so pruning returns 0.
    void missingFolderCountsAsEmpty()
    {
        PictureSaving saving;
        saving.setSettings({1, 2, QStringLiteral("/nonexistent/j9/pictures"), 1, {}});
        QCOMPARE(saving.PruneSavedPictures(), 0);
    }

    void alertSound()
    {
        QTemporaryDir dir;
        app().setAppPath(dir.path());
        app().log().clear();
        PictureSaving saving;
        // The last setting is the text that starts the log line when Click.wav under the app path
        // is missing.
        saving.setSettings({0, 30, dir.path(), 1, QStringLiteral("Sound file missing")});
        QStringList played;
        saving.playSound = [&](const QString &p) { played << p; };
        saving.PlayAlertSound(false);
        QCOMPARE(app().log().rowCount(), 0);
        // A missing file with messages on: one log row for a run of motions, never a box.
        for (int motion = 0; motion < 5; ++motion)
            saving.PlayAlertSound(true);
        QVERIFY(app().scriptedPrompts().asked.isEmpty());
        QCOMPARE(app().log().rowCount(), 1);
        QCOMPARE(app().log().rows().first().message, "Sound file missing " + dir.path() + "/Click.wav");
        QVERIFY(played.isEmpty());
        // Once the file exists it is played from the app path. After it is removed again, the
        // missing file is reported afresh.
        touch(dir.filePath(QStringLiteral("Click.wav")));
        saving.PlayAlertSound(true);
        QCOMPARE(played, QStringList{dir.path() + "/Click.wav"});
        // Gone again: told once more.
        QFile::remove(dir.filePath(QStringLiteral("Click.wav")));
        saving.PlayAlertSound(true);
        saving.PlayAlertSound(true);
        int told = 0;  // a repeat within a second is counted on its row
        for (const EventLog::Row &row : app().log().rows())
            told += row.repeats;
        QCOMPARE(told, 2);
    }
};

QTEST_GUILESS_MAIN(TestMotionSaving)
#include "tst_motionsaving.moc"
