// A settings file edited by hand, damaged or left behind by an interrupted save: numbers are
// brought into their controls' ranges, a file that cannot be read is never replaced, a file
// readable by others is made its owner's, and leftovers of a cut-off save are removed.

#include "helpers/SettingsFixture.h"

#include "common/EventLog.h"
#include "common/Ini.h"
#include "common/Settings.h"
#include "common/SettingsSchema.h"

#include <QFile>
#include <QTest>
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
        QTest::newRow("text opacity") << "Overlay" << "txt_alpha" << "-7" << 0 << "" << true;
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
        const QStringList lines = logMessages().filter(key + u'=' + value);
        QCOMPARE(lines.size(), logged ? 1 : 0);
        if (logged)
            QVERIFY2(lines.first().contains(QString::number(loaded) + QStringLiteral(" is used")), qPrintable(lines.first()));
        // The value is brought into range at each load, so a second load logs it again, once.
        LoadSettings();
        QCOMPARE(logMessages().filter(key + u'=' + value).size(), logged ? 2 : 0);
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

    // A kill during a save can leave the save's temporary file beside the settings (where the
    // file system has no unnamed temporary files); the settings stay whole. The start removes
    // it; files that only look alike, or that others may read (copies made by hand), stay.
    void leftoverOfAnInterruptedSaveIsRemoved()
    {
        f->writeIni("[Options]\nServerPort=4711\n");
        QDir dir(f->appPath());
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        const QFile::Permissions shared = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
        const QList<QPair<QString, QFile::Permissions>> leftovers{{QStringLiteral("Webcam.ini.aBcdEf"), ownerOnly},
                                                                 {QStringLiteral("Webcam.ini.QzzzzZ"), ownerOnly}};
        const QList<QPair<QString, QFile::Permissions>> others{
            {QStringLiteral("Webcam.ini.bak"), ownerOnly},     {QStringLiteral("Webcam.ini.backup"), ownerOnly},
            {QStringLiteral("Webcam.ini.BACKUP"), ownerOnly},  {QStringLiteral("Webcam.ini.ab12Ef"), ownerOnly},
            {QStringLiteral("Webcam.ini.aBcdEfg"), ownerOnly}, {QStringLiteral("Webcam.ini.Backup"), shared},
            {QStringLiteral("Other.ini.aBcdEf"), ownerOnly}};
        for (const auto &[name, mode] : leftovers + others) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Options]\nServerPort=1\n");
            file.close();
            QVERIFY(QFile::setPermissions(file.fileName(), mode));
        }
        LoadSettings();
        for (const auto &leftover : leftovers)
            QVERIFY2(!dir.exists(leftover.first), qPrintable(leftover.first));
        for (const auto &other : others)
            QVERIFY2(dir.exists(other.first), qPrintable(other.first));
        QCOMPARE(logMessages().filter(QStringLiteral("leftover of an interrupted settings save")).size(), 2);
        QCOMPARE(settings().mirror.ServerPort, 4711);
    }
};

QTEST_GUILESS_MAIN(TestSettingsRanges)
#include "tst_settings_ranges.moc"
