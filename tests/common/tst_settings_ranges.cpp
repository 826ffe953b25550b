// A settings file edited by hand, damaged or left behind by an interrupted save: numbers are
// brought into their controls' ranges, a file that cannot or must not be read is never
// replaced, a file readable by others is made its owner's, and leftovers of a cut-off save
// are removed.

#include "helpers/FileSizeLimit.h"
#include "helpers/SettingsFixture.h"

#include "common/EventLog.h"
#include "common/Ini.h"
#include "common/Settings.h"
#include "common/SettingsSchema.h"

#include <QFile>
#include <QLocale>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestSettingsRanges : public QObject {
    Q_OBJECT
private:
    SettingsFixture *f = nullptr;

    // Every message logged, a folded row's as often as it came.
    static QStringList logMessages()
    {
        QStringList out;
        for (const EventLog::Row &row : app().log().rows()) {
            for (int i = 0; i < row.repeats; ++i)
                out << row.message;
        }
        return out;
    }

    static int stored(const QString &section, const QString &key)
    {
        if (key == QLatin1String("User_Max"))
            return app().UserKnobAngle;
        if (key == QLatin1String("JPG_Qualitaet"))
            return app().JpegKnobAngle;
        const SettingsSchema::Row *row = SettingsSchema::find(section, key);
        return row ? row->stored(settings().mirror) : -99999;
    }

private slots:
    void init()
    {
        f = new SettingsFixture;
        f->setUp();
    }
    void cleanup() { delete f; }

    void numbersTakeTheirControlsRange_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<QString>("slider");  // the control that shows it, if any
        QTest::addColumn<bool>("logged");
        const QString o = QStringLiteral("Options");
        QTest::newRow("buffer -5: one slot, not none") << o << "maxpicbuffer" << "-5" << 0 << "Slider_Pic_Puffer" << true;
        QTest::newRow("buffer 32767") << o << "maxpicbuffer" << "32767" << 50 << "Slider_Pic_Puffer" << true;
        QTest::newRow("buffer in range") << o << "maxpicbuffer" << "20" << 20 << "Slider_Pic_Puffer" << false;
        QTest::newRow("buffer at the top") << o << "maxpicbuffer" << "50" << 50 << "Slider_Pic_Puffer" << false;
        QTest::newRow("shortest interval negative") << o << "minpicbuffer" << "-100" << 0 << "Slider_Min_Puffer" << true;
        QTest::newRow("shortest interval too long") << o << "minpicbuffer" << "5000" << 1000 << "Slider_Min_Puffer" << true;
        QTest::newRow("longest interval negative") << o << "maxbufferspeed" << "-1" << 0 << "Slider_Max_Puffer" << true;
        QTest::newRow("longest interval huge") << o << "maxbufferspeed" << "2147483647" << 2000 << "Slider_Max_Puffer" << true;
        QTest::newRow("longest interval in range") << o << "maxbufferspeed" << "1500" << 1500 << "Slider_Max_Puffer" << false;
        QTest::newRow("motion share") << o << "MovementPerCent" << "500" << 60 << "Slider_Pic_Bewegung" << true;
        QTest::newRow("frame rate") << o << "Framerate" << "-3" << 0 << "Slider_Framerate" << true;
        QTest::newRow("picture opacity") << "Overlay" << "Opaciti_Slider" << "999" << 255 << "Opaciti_Slider" << true;
        QTest::newRow("text opacity") << "Overlay" << "txt_alpha" << "-7" << 1 << "" << true;
        QTest::newRow("text opacity 0: the slider starts at 1") << "Overlay" << "txt_alpha" << "0" << 1 << "txt_opaciti_slider"
                                                                << true;
        QTest::newRow("port letters") << o << "ServerPort" << "abc" << 3080 << "" << true;
        QTest::newRow("port 0") << o << "ServerPort" << "0" << 3080 << "" << true;
        QTest::newRow("port above 65535") << o << "ServerPort" << "70000" << 3080 << "" << true;
        QTest::newRow("port negative") << o << "ServerPort" << "-1" << 3080 << "" << true;
        QTest::newRow("port with letters after it") << o << "ServerPort" << "3080x" << 3080 << "" << false;
        QTest::newRow("port in range") << o << "ServerPort" << "8080" << 8080 << "" << false;
        QTest::newRow("viewer knob beyond 16 bits") << o << "User_Max" << "99999" << 177 << "" << true;
        QTest::newRow("viewer knob negative") << o << "User_Max" << "-1" << 177 << "" << true;
        QTest::newRow("viewer knob in a turn") << o << "User_Max" << "200" << 200 << "" << false;
        QTest::newRow("quality knob a turn too far") << o << "JPG_Qualitaet" << "400" << 234 << "" << true;
    }

    void numbersTakeTheirControlsRange()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, loaded);
        QFETCH(QString, slider);
        QFETCH(bool, logged);
        f->writeIni(QStringLiteral("[%1]\n%2=%3\n").arg(section, key, value).toUtf8());
        LoadSettings();
        QCOMPARE(stored(section, key), loaded);
        if (!slider.isEmpty())
            QCOMPARE(f->c(slider).value(), double(loaded));
        if (key == QLatin1String("ServerPort"))
            QCOMPARE(f->c(QStringLiteral("txtport")).text(), QString::number(loaded));
        const QStringList lines = logMessages().filter(key + u'=' + value);
        QCOMPARE(lines.size(), logged ? 1 : 0);
        if (logged)
            QVERIFY2(lines.first().contains(QString::number(loaded) + QStringLiteral(" is used")), qPrintable(lines.first()));
        // The value is brought into range at each load, so a second load logs it again, once.
        LoadSettings();
        QCOMPARE(logMessages().filter(key + u'=' + value).size(), logged ? 2 : 0);
    }

    // An effect parameter edited by hand beyond its range is brought to the nearer end of the
    // range the language file gives it, with one line in the event log.
    void effectParametersTakeTheirRange_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("param");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("loaded");
        QTest::addColumn<bool>("logged");
        QTest::newRow("contrast below -100") << 2 << 1 << "-300" << -100.0 << true;
        QTest::newRow("contrast below 0, in range") << 2 << 1 << "-50" << -50.0 << false;
        QTest::newRow("sharpen 0, its lowest is 1") << 11 << 1 << "0" << 1.0 << true;
        QTest::newRow("sharpen above its highest") << 11 << 1 << "500" << 100.0 << true;
    }
    void effectParametersTakeTheirRange()
    {
        QFETCH(int, effect);
        QFETCH(int, param);
        QFETCH(QString, value);
        QFETCH(double, loaded);
        QFETCH(bool, logged);
        const QString key = QStringLiteral("%1_OV_P_value%2").arg(effect).arg(param);
        f->writeIni(QStringLiteral("[OV]\n%1=%2\n").arg(key, value).toUtf8());
        LoadSettings();
        QCOMPARE(settings().mirror.EffectTable.at(effect).params.at(param).value, loaded);
        QCOMPARE(logMessages().filter(key + u'=' + value).size(), logged ? 1 : 0);
    }

    // The root folder is no picture folder (an emptied folder box once stored it): the program's
    // own folder takes its place before anything is saved or pruned there.
    void rootPictureFolderIsNotUsed()
    {
        f->writeIni("[Options]\nSavePath=/\n");
        LoadSettings();
        const QString folder = f->appPath() + QStringLiteral("/my picture/");
        QCOMPARE(settings().mirror.SavePath, folder);
        QCOMPARE(f->c(QStringLiteral("txtsavepath")).text(), folder);
        QCOMPARE(logMessages().filter(QStringLiteral("SavePath=/ ")).size(), 1);
        QCOMPARE(f->hooks.pruneCalls, 1);
    }

    // Without a stored voice, the first run speaks the chosen language when it has a voice.
    void firstRunVoiceSpeaksTheLanguage_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("voice");
        QTest::newRow("English") << QByteArray("[Options]\nLanguage=English\n") << 1;
        QTest::newRow("Deutsch") << QByteArray("[Options]\nLanguage=Deutsch\n") << 0;
        QTest::newRow("a stored voice stays") << QByteArray("[Options]\nLanguage=English\nSpeaker=2\n") << 2;
    }
    void firstRunVoiceSpeaksTheLanguage()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, voice);
        OptionControl &voices = f->c(QStringLiteral("cmb_speakengines"));
        voices.clear();
        for (const char *name : {"German", "English (Great Britain)", "English (America)"})
            voices.addItem(QLatin1String(name));
        voices.setListIndex(0);
        f->writeIni(ini);
        LoadSettings();
        QCOMPARE(voices.listIndex(), voice);
        QCOMPARE(settings().mirror.SpeakerIndex, voice);
    }

    // Something that is there but cannot be read is reported once and never replaced, neither
    // by a save nor by a knob's write. As root every file can be read, so a folder stands in
    // the file's place; a plain file without read permission shows the same where the test
    // runs as an ordinary user.
    void unreadableFileIsKept_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder in its place") << true;
        QTest::newRow("no read permission") << false;
    }

    void unreadableFileIsKept()
    {
        QFETCH(bool, folder);
        const QByteArray original = "[Options]\nServerPort=4711\nmaxpassword=kept\n";
        if (folder) {
            QVERIFY(QDir().mkpath(f->ini()));
            QFile inside(f->ini() + QStringLiteral("/keep.txt"));
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write(original);
        } else {
            if (geteuid() == 0)
                QSKIP("root reads every file");
            f->writeIni(original);
            QVERIFY(QFile::setPermissions(f->ini(), QFile::WriteOwner));
        }
        LoadSettings();
        QCOMPARE(f->c(QStringLiteral("txtport")).text(), QStringLiteral("3080"));
        QCOMPARE(logMessages().filter(QStringLiteral("could not be read")).size(), 1);
        SaveSettings(true);
        QVERIFY(app().lblmenue.text() != QStringLiteral("OK"));
        QCOMPARE(WriteIni(f->ini(), QStringLiteral("Options"), QStringLiteral("User_Max"), QStringLiteral("10")), 0);
        LoadSettings();
        QCOMPARE(logMessages().filter(QStringLiteral("could not be read")).size(), 1);
        QVERIFY(logMessages().filter(QStringLiteral("could not be written")).isEmpty());
        if (folder) {
            QVERIFY(QFileInfo(f->ini()).isDir());
            QFile inside(f->ini() + QStringLiteral("/keep.txt"));
            QVERIFY(inside.open(QIODevice::ReadOnly));
            QCOMPARE(inside.readAll(), original);
        } else {
            QVERIFY(QFile::setPermissions(f->ini(), QFile::ReadOwner | QFile::WriteOwner));
            QFile kept(f->ini());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), original);
        }
        QCOMPARE(QDir(f->appPath()).entryList({QStringLiteral("Webcam.ini*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("Webcam.ini")});
    }

    // A save that meets a full disk leaves the file as it was and does not say "OK".
    void fullDiskKeepsTheSettings()
    {
        const QByteArray original = "[Options]\r\nServerPort=4711\r\n";
        f->writeIni(original);
        LoadSettings();
        f->c(QStringLiteral("txtport")).setText(QStringLiteral("8080"));
        {
            const FileSizeLimit disk(64);
            SaveSettings(true);
        }
        QVERIFY(app().lblmenue.text() != QStringLiteral("OK"));
        QCOMPARE(logMessages().filter(QStringLiteral("could not be written")).size(), 1);
        QCOMPARE(f->iniBytes(), original);
        QCOMPARE(QDir(f->appPath()).entryList({QStringLiteral("*Webcam.ini*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("Webcam.ini")});
    }

    // A settings file the user made read-only (by its mode, as the system refuses a normal
    // user, whoever runs the test) is neither written nor made writable: the save fails as a
    // failed save does (its status line; the event log), a knob's write fails, and the mode,
    // the contents and the folder stay as they were. The driver's status label keeps what it
    // showed, so the next server start does not log the failure again.
    void readOnlyFileIsKept_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0444") << 0444;
        QTest::newRow("0400") << 0400;
        QTest::newRow("0440") << 0440;
        QTest::newRow("0555") << 0555;
    }
    void readOnlyFileIsKept()
    {
        QFETCH(int, mode);
        const QByteArray original = "[Options]\r\nServerPort=4711\r\nmaxpassword=kept\r\n";
        f->writeIni(original);
        QCOMPARE(::chmod(QFile::encodeName(f->ini()).constData(), mode_t(mode)), 0);
        LoadSettings();
        QCOMPARE(settings().mirror.ServerPort, 4711);
        app().lblDriver.setText(QStringLiteral("Offline."));
        f->c(QStringLiteral("txtport")).setText(QStringLiteral("8080"));
        QVERIFY(!SaveSettings(true));
        QCOMPARE(app().lblmenue.text(), settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler26")));
        QCOMPARE(logMessages().filter(QStringLiteral("could not be written")).size(), 1);
        QCOMPARE(app().lblDriver.text(), QStringLiteral("Offline."));
        QCOMPARE(WriteIni(f->ini(), QStringLiteral("Options"), QStringLiteral("User_Max"), QStringLiteral("10")), 0);
        LoadSettings();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(f->ini()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(f->iniBytes(), original);
        QCOMPARE(QDir(f->appPath()).entryList({QStringLiteral("*Webcam.ini*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("Webcam.ini")});
        QCOMPARE(logMessages().filter(QStringLiteral("readable by its owner only")).size(), 0);
        QVERIFY(::chmod(QFile::encodeName(f->ini()).constData(), 0600) == 0);
    }

    void fileReadableByOthersIsTightened()
    {
        f->writeIni("[Options]\nServerPort=4711\n");
        QVERIFY(QFile::setPermissions(f->ini(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        LoadSettings();
        QCOMPARE(QFile::permissions(f->ini()) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(logMessages().filter(QStringLiteral("readable by its owner only")).size(), 1);
        QCOMPARE(settings().mirror.ServerPort, 4711);
        LoadSettings();
        QCOMPARE(logMessages().filter(QStringLiteral("readable by its owner only")).size(), 1);
    }

    // A kill during a save can leave the save's temporary file beside the settings; the
    // settings stay whole. The start removes it, whatever its mode, and nothing else: the user's
    // own copies stay, whatever theirs.
    void leftoverOfAnInterruptedSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shared");   // readable by others
        QTest::addColumn<bool>("removed");
        QTest::newRow("ours") << ".Webcam.ini.J9_Server-save-aB3dEf" << false << true;
        QTest::newRow("ours, digits only") << ".Webcam.ini.J9_Server-save-012345" << false << true;
        QTest::newRow(".Backup") << "Webcam.ini.Backup" << false << false;
        QTest::newRow(".bak") << "Webcam.ini.bak" << false << false;
        QTest::newRow("~") << "Webcam.ini~" << false << false;
        QTest::newRow(".orig") << "Webcam.ini.orig" << false << false;
        QTest::newRow("six mixed letters") << "Webcam.ini.aBcdEf" << false << false;
        QTest::newRow("ours, seven characters") << ".Webcam.ini.J9_Server-save-aB3dEfg" << false << false;
        QTest::newRow("ours, readable by others") << ".Webcam.ini.J9_Server-save-aB3dEf" << true << true;
        QTest::newRow("another file's") << ".Other.ini.J9_Server-save-aB3dEf" << false << false;
    }
    void leftoverOfAnInterruptedSave()
    {
        QFETCH(QString, name);
        QFETCH(bool, shared);
        QFETCH(bool, removed);
        f->writeIni("[Options]\nServerPort=4711\n");
        const QString path = f->dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Options]\nServerPort=1\n");
        file.close();
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(QFile::setPermissions(path, shared ? ownerOnly | QFile::ReadGroup | QFile::ReadOther : ownerOnly));
        LoadSettings();
        QCOMPARE(QFileInfo::exists(path), !removed);
        QCOMPARE(logMessages().filter(QStringLiteral("leftover of an interrupted settings save")).size(), removed ? 1 : 0);
        QCOMPARE(settings().mirror.ServerPort, 4711);
    }

    // A file too large to be read, or one that holds no settings, is said once, in the
    // desktop's language, and kept byte for byte: no save, knob or later load writes to it,
    // and the program runs on its defaults.
    void fileNotReadIsKept_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QByteArray large = "[Options]\r\nServerPort=4711\r\nLanguage=Deutsch\r\nLanguage_Index=0\r\n";
        while (large.size() <= IniFile::kMaxFileBytes)
            large += "; " + QByteArray(78, '-') + "\r\n";
        QByteArray noise(4000, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 256);
        QTest::newRow("too large, English desktop") << large << "en_US" << "English" << "larger than 1 MB";
        QTest::newRow("too large, German desktop") << large << "de_DE" << "Deutsch" << QString::fromUtf8("größer als 1 MB");
        QTest::newRow("noise, German desktop") << noise << "de_AT" << "Deutsch" << "nicht als Einstellungen gelesen";
        QTest::newRow("another program's file") << QByteArray("[Desktop Entry]\nName=Camera\nExec=cam\n") << "fr_FR"
                                                << "English" << "could not be read as settings";
        QTest::newRow("text without sections") << QByteArray("ServerPort=4711\nhello\n") << "en_GB" << "English"
                                               << "could not be read as settings";
    }
    void fileNotReadIsKept()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QFETCH(QString, message);
        f->writeIni(file);
        QVERIFY(QFile::setPermissions(f->ini(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        f->hooks.desktopLocale = QLocale(locale);
        LoadSettings();
        QCOMPARE(app().LanguageName, language);
        QCOMPARE(f->c(QStringLiteral("txtport")).text(), QStringLiteral("3080"));
        QVERIFY2(logMessages().filter(message).size() == 1, qPrintable(logMessages().join(u'\n')));
        QVERIFY(logMessages().filter(message).first().endsWith(f->ini()));
        SaveSettings(true);
        QVERIFY(app().lblmenue.text() != QStringLiteral("OK"));
        QCOMPARE(WriteIni(f->ini(), QStringLiteral("Options"), QStringLiteral("User_Max"), QStringLiteral("10")), 0);
        LoadSettings();
        QCOMPARE(logMessages().filter(message).size(), 1);
        QCOMPARE(f->iniBytes(), file);
        QCOMPARE(QFile::permissions(f->ini()) & QFile::ReadGroup, QFile::ReadGroup);
        QCOMPARE(QDir(f->appPath()).entryList({QStringLiteral("*Webcam.ini*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("Webcam.ini")});
    }
};

QTEST_GUILESS_MAIN(TestSettingsRanges)
#include "tst_settings_ranges.moc"
