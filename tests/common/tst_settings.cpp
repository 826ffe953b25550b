// LoadSettings and the first run: the complete file a first run writes, the same model from a
// second load, and the load's defaults, fall-backs and handler calls.

#include "helpers/SettingsFixture.h"
#include "helpers/SettingsSnapshot.h"

#include "common/EventLog.h"
#include "common/Settings.h"

#include <QFile>
#include <QTest>

// Each slot works on a fresh SettingsFixture. Tests that need a stored file write it with writeIni
// before LoadSettings; the others load with no file, so they see defaults. Results are read from
// settings().mirror, the fixture's controls, app() or the fixture's hook counters.
class TestSettings : public QObject {
    Q_OBJECT
private:
    // Made in init and deleted in cleanup, so QtTest gives every test run its own fixture and no
    // state is carried from one test to the next.
    SettingsFixture *f = nullptr;

    // Loads, fills the overlay list, then saves. The save comes last so it writes both what the
    // load produced and the overlay entries added after it.
    void firstRun()
    {
        LoadSettings();
        f->fillOverlayList();
        SaveSettings(true);
    }

private slots:
    void init()
    {
        // setUp must run before any test touches LoadSettings or f->c, because the slots rely on
        // the state it prepares.
        f = new SettingsFixture;
        f->setUp();
    }
    void cleanup() { delete f; }

    void firstRunWritesTheGoldenFile()
    {
        firstRun();
        QByteArray bytes = f->iniBytes();
        // The fixture's folder differs on each run, so its path is replaced with a fixed marker
        // before comparing. Otherwise the golden file could only match on one machine.
        bytes.replace(f->appPath().toUtf8(), "@APP@");
        const QString golden = QStringLiteral(J9_SOURCE_DIR "/tests/common/data/webcam_first_run.ini");
        // With J9_UPDATE_GOLDEN set, the golden file is first overwritten with this run's bytes,
        // so the comparison below then checks the file just written.
        if (qEnvironmentVariableIsSet("J9_UPDATE_GOLDEN")) {
            QFile out(golden);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QFile in(golden);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QList<QByteArray> want = in.readAll().split('\n');
        const QList<QByteArray> got = bytes.split('\n');
        // Compares line by line first so a failure names the first differing line. For example,
        // with 40 lines got and 41 wanted, all 40 are compared and only then does the size check
        // fail.
        for (int i = 0; i < qMin(want.size(), got.size()); ++i)
            QCOMPARE(got.at(i), want.at(i));
        QCOMPARE(got.size(), want.size());
    }

    void sectionsInSaveOrder()
    {
        firstRun();
        QStringList sections;
        // For a line such as "[Options]\r", trimming gives "[Options]", mid(1) gives "Options]"
        // and chopped(1) gives "Options". Trimming first removes a trailing carriage return, which
        // would otherwise be cut in place of the bracket.
        for (const QByteArray &line : f->iniBytes().split('\n')) {
            if (line.startsWith('['))
                sections << QString::fromUtf8(line.trimmed().mid(1).chopped(1));
        }
        QCOMPARE(sections, SettingsSchema::sectionOrder());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        // Masking with the group and other bits must give no permissions: the written file may be
        // read and written by its owner only.
        QCOMPARE(QFile::permissions(f->ini()) & others, QFile::Permissions());
    }

    void secondLoadGivesTheSameModel()
    {
        firstRun();
        // Both snapshots are taken before restart so they hold the first run's model, which the
        // second load must reproduce.
        const QStringList model = modelSnapshot();
        const QStringList mirror = mirrorSnapshot();
        f->restart();
        LoadSettings();
        f->fillOverlayList();
        QCOMPARE(mirrorSnapshot(), mirror);
        QCOMPARE(modelSnapshot(), model);
    }

    void freshStartDefaults()
    {
        // No file is written first, so every value checked below is a default the load supplies on
        // its own.
        LoadSettings();
        const SettingsMirror &m = settings().mirror;
        QCOMPARE(m.ShowMessages, 1);
        QCOMPARE(m.TextSize, 14);
        QCOMPARE(m.TextFace, QStringLiteral("Arial"));
        QCOMPARE(m.TransColor, 0xFFFFFF);
        QCOMPARE(m.PicTransOn, 1);
        // The check box must agree with PicTransOn, so the load sets the control as well as the
        // mirror.
        QCOMPARE(f->c(QStringLiteral("Check_Transparentcolor")).intValue(), 1);
        QCOMPARE(app().JpegKnobAngle, 234);
        QCOMPARE(app().UserKnobAngle, 177);
        QCOMPARE(app().LanguageName, QStringLiteral("English"));
        QCOMPARE(f->c(QStringLiteral("txtport")).text(), QStringLiteral("3080"));
        QCOMPARE(m.EffectCount, 14);
        // The load calls the options-view handler exactly once, not once per setting.
        QCOMPARE(f->hooks.optionsViewCalls, 1);
    }

    void firstRunLanguage_data()
    {
        QTest::addColumn<QString>("installer");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("chosen");
        // The installer's value is trimmed: " Deutsch " becomes "Deutsch" for both the name and
        // the list.
        QTest::newRow("Deutsch") << " Deutsch " << "Deutsch" << "Deutsch";
        QTest::newRow("unreadable") << "" << "English" << "English";
        // An unknown name is kept as LanguageName, but the list is not moved and still shows its
        // entry 0, "Deutsch".
        QTest::newRow("unknown keeps entry 0") << "Klingon" << "Klingon" << "Deutsch";
        // A value shaped like a path is refused like an empty one and falls back to "English".
        QTest::newRow("path refused") << "../../etc" << "English" << "English";
    }
    void firstRunLanguage()
    {
        QFETCH(QString, installer);
        QFETCH(QString, language);
        QFETCH(QString, chosen);
        f->hooks.installerLanguage = installer;
        LoadSettings();
        QCOMPARE(app().LanguageName, language);
        QCOMPARE(f->c(QStringLiteral("Combo_Sprache")).text(), chosen);
    }

    void storedLanguage_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("language");
        // Index -1 gives no position, so the name already in LanguageName, set just before the
        // load, decides.
        QTest::newRow("index -1 by name") << QByteArray("Language_Index=-1\n") << "English" << "English";
        QTest::newRow("index 0") << QByteArray("Language_Index=0\n") << "English" << "Deutsch";
        QTest::newRow("name wins over position") << QByteArray("Language=English\nLanguage_Index=0\n") << "" << "English";
        // Index 9 lies past the list, so the list keeps entry 0 and the name follows it.
        QTest::newRow("index out of range keeps entry 0") << QByteArray("Language_Index=9\n") << "English" << "Deutsch";
    }
    void storedLanguage()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, before);
        QFETCH(QString, language);
        f->writeIni("[Options]\n" + options);
        // Seeds LanguageName so each row shows whether the load keeps or replaces the earlier
        // name.
        app().LanguageName = before;
        LoadSettings();
        QCOMPARE(app().LanguageName, language);
        // Whichever language is chosen, its texts must load: a known message from the main section
        // is not empty.
        QCOMPARE(settings().texts.text(QStringLiteral("main"), QStringLiteral("Message1")).isEmpty(), false);
    }

    // Settings that store no language (written by hand, or damaged) take the desktop's, not the
    // first entry of the list; a stored one wins over the desktop.
    void missingLanguageFollowsTheDesktop_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::newRow("German desktop") << QByteArray("[Options]\nServerPort=4711\n") << "de_DE" << "Deutsch";
        QTest::newRow("English desktop") << QByteArray("[Options]\nServerPort=4711\n") << "en_US" << "English";
        QTest::newRow("other desktop") << QByteArray("[Options]\nServerPort=4711\n") << "ja_JP" << "English";
        // A file with no [Options] section also takes the desktop's language; "de_CH" maps to
        // "Deutsch" just as "de_DE" does.
        QTest::newRow("services only, German desktop") << QByteArray("[Services]\nServiceHost=cams.example.org\n") << "de_CH"
                                                        << "Deutsch";
        QTest::newRow("stored name wins") << QByteArray("[Options]\nLanguage=English\n") << "de_DE" << "English";
        QTest::newRow("stored index wins") << QByteArray("[Options]\nLanguage_Index=0\n") << "en_US" << "Deutsch";
    }
    void missingLanguageFollowsTheDesktop()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, locale);
        QFETCH(QString, language);
        f->writeIni(file);
        f->hooks.desktopLocale = QLocale(locale);
        LoadSettings();
        QCOMPARE(app().LanguageName, language);
        QCOMPARE(f->c(QStringLiteral("Combo_Sprache")).text(), language);
        // Choosing a language from the desktop must not log the "kept as it is" message.
        QVERIFY(app().log().messages().filter(QStringLiteral("kept as it is")).isEmpty());
        SaveSettings(true);
        // After such a load, a save still succeeds and the status line shows "OK".
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
    }

    void numbersAndColours_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        // Only the leading digits count, so "3080x" reads as 3080.
        QTest::newRow("port 3080x") << QByteArray("[Options]\nServerPort=3080x\n") << "txtport" << "3080";
        QTest::newRow("port 7.5 rounds") << QByteArray("[Options]\nServerPort=7.5\n") << "txtport" << "8";
        // Halves go to the even neighbour: 7.5 becomes 8 but 6.5 becomes 6.
        QTest::newRow("picture count 6.5 rounds") << QByteArray("[Options]\nPictureAnzahl=6.5\n") << "txtpicanz" << "6";
        QTest::newRow("piclimitcount") << QByteArray("[Options]\npiclimitcount=4x\n") << "piclimitcount" << "4";
    }
    void numbersAndColours()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, control);
        QFETCH(QString, text);
        f->writeIni(file);
        LoadSettings();
        QCOMPARE(f->c(control).text(), text);
    }

    void colourWordKeepsPrevious()
    {
        f->writeIni("[Overlay]\nfontcolor=255\n");
        LoadSettings();
        QCOMPARE(settings().mirror.FontColor, 255);
        f->writeIni("[Overlay]\nfontcolor=red\n");
        // A colour word is not a number, so the 255 from the first load stays in the mirror and in
        // the Shape7 fill.
        LoadSettings();
        QCOMPARE(settings().mirror.FontColor, 255);
        QCOMPARE(f->c(QStringLiteral("Shape7")).fillColor(), 255u);
    }

    // Numbers beyond 16 bits are out of every control's range: the slider's bound, the knob's
    // default (see tst_settings_ranges for the whole table).
    void sixteenBitOverflowTakesTheRange()
    {
        // 70000 and 99999 both exceed 16 bits. The buffer takes the slider's top bound of 50,
        // while the quality knob falls back to its default angle of 234.
        f->writeIni("[Options]\nmaxpicbuffer=70000\nJPG_Qualitaet=99999\n");
        LoadSettings();
        QCOMPARE(settings().mirror.PicBufferCount, 50);
        QCOMPARE(f->c(QStringLiteral("Slider_Pic_Puffer")).value(), 50.0);
        QCOMPARE(app().JpegKnobAngle, 234);
    }

    void firstAddress_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<int>("firstIp");
        QTest::newRow("index 1") << QByteArray("usefirstip=1\n") << "-x" << 1;
        // The list has two entries, so index 5 ticks none and FirstIpIndex keeps its seeded 7.
        QTest::newRow("index 5 ticks none") << QByteArray("usefirstip=5\n") << "--" << 7;
        // Without a usefirstip key, the first address is ticked, but FirstIpIndex still keeps 7.
        QTest::newRow("empty ticks the first address") << QByteArray("x=1\n") << "x-" << 7;
        // Once usesecondip is on, usefirstip is not read at all, so its 0 changes nothing.
        QTest::newRow("second address on: not read") << QByteArray("usesecondip=1\nusefirstip=0\n") << "--" << 7;
    }
    void firstAddress()
    {
        QFETCH(QByteArray, options);
        QFETCH(QString, ticks);
        QFETCH(int, firstIp);
        // Seeded with 7, a value no row stores, so a row shows whether the load wrote
        // FirstIpIndex.
        settings().mirror.FirstIpIndex = 7;
        f->writeIni("[Options]\n" + options);
        LoadSettings();
        OptionControl &list = f->c(QStringLiteral("txtip1"));
        QString got;
        for (int i = 0; i < list.count(); ++i)
            got += list.isTicked(i) ? u'x' : u'-';
        QCOMPARE(got, ticks);
        QCOMPARE(settings().mirror.FirstIpIndex, firstIp);
    }

    void secondAddressEnablesItsControls()
    {
        f->writeIni("[Options]\nusesecondip=1\nmanusecondip=1\nsecondip=203.0.113.7\n");
        LoadSettings();
        QCOMPARE(settings().mirror.SecondIp, QStringLiteral("203.0.113.7"));
        QCOMPARE(f->c(QStringLiteral("getip2(1)")).intValue(), 1);
        QCOMPARE(f->c(QStringLiteral("getip2(0)")).intValue(), 0);
        for (const char *n : {"txtip", "getip2(0)", "getip2(1)", "get_sec_ip"})
            QVERIFY2(f->c(QLatin1String(n)).isEnabled(), n);
    }

    void missingPictureFolderIsCreatedAndPruned()
    {
        // A folder that does not exist is replaced by "my picture" under the program folder. That
        // folder is created, and pruning runs once.
        f->writeIni("[Options]\nSavePath=/nonexistent/j9/pictures/\n");
        LoadSettings();
        const QString folder = f->appPath() + QStringLiteral("/my picture/");
        QCOMPARE(settings().mirror.SavePath, folder);
        QCOMPARE(f->c(QStringLiteral("txtsavepath")).text(), folder);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(f->hooks.pruneCalls, 1);
    }

    void overlayPicture_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("defaulted");
        QTest::newRow("missing file") << QByteArray("/nonexistent/logo.jpg") << true;
        QTest::newRow("empty changes nothing") << QByteArray() << false;
    }
    void overlayPicture()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, defaulted);
        // Seeded so the empty row can show that an empty value leaves the earlier picture
        // untouched.
        settings().mirror.OverlayPicture = QStringLiteral("before");
        f->writeIni("[Overlay]\npicture=" + value + "\n");
        LoadSettings();
        const QString def = f->appPath() + QStringLiteral("/Overlay/Overlay.jpg");
        QCOMPARE(settings().mirror.OverlayPicture, defaulted ? def : QStringLiteral("before"));
        // Only the defaulted case imports a picture, once.
        QCOMPARE(f->hooks.imported.size(), defaulted ? 1 : 0);
    }

    void textSizeWithoutEntryKeepsList()
    {
        f->writeIni("[Overlay]\ntxtsize=13\n");
        f->c(QStringLiteral("cmbFontSize")).setListIndex(6);
        // The list is rebuilt with three sizes and set to index 1, so the load meets a size, 13,
        // that the list lacks.
        settings().model().c(QStringLiteral("cmbFontSize")).clear();
        for (const char *s : {"10", "12", "14"})
            f->c(QStringLiteral("cmbFontSize")).addItem(QLatin1String(s));
        f->c(QStringLiteral("cmbFontSize")).setListIndex(1);
        LoadSettings();
        QCOMPARE(settings().mirror.TextSize, 13);
        // A stored size missing from the list changes only the mirror; the list keeps showing
        // "12".
        QCOMPARE(f->c(QStringLiteral("cmbFontSize")).text(), QStringLiteral("12"));
    }

    void emptyStandardHtmlFileShowsDefaultOnly()
    {
        // No file is written, so the control shows the default page while the mirror keeps its
        // earlier "kept.html".
        settings().mirror.StandardHtmlFile = QStringLiteral("kept.html");
        LoadSettings();
        QCOMPARE(f->c(QStringLiteral("standard_txtbtn(0)")).text(), f->appPath() + QStringLiteral("/htdocs/J9webcam.html"));
        QCOMPARE(settings().mirror.StandardHtmlFile, QStringLiteral("kept.html"));
        QCOMPARE(settings().mirror.FastHtmlFile, f->appPath() + QStringLiteral("/htdocs/J9webcam.html"));
    }

    void overlayTextAndTwins()
    {
        f->writeIni("[Overlay]\ntext=Line onevbcrlfLine VBCRLF two\npic_left=12\npic_top=-3\nfonteffect1=1\n"
                    "txt_alpha=99\nistfontbackcolor=1\nalphacolor=65280\n");
        // The seeded 500 must be replaced by the stored 12.
        settings().mirror.PicLeftEdit = 500;
        LoadSettings();
        const SettingsMirror &m = settings().mirror;
        // Only the lower-case "vbcrlf" becomes a line break; "VBCRLF" stays as text.
        QCOMPARE(m.OverlayText, QStringLiteral("Line one\r\nLine VBCRLF two"));
        QCOMPARE(f->c(QStringLiteral("txtoverlay")).text(), m.OverlayText);
        QCOMPARE(m.PicLeftEdit, 12);
        QCOMPARE(m.PicTopEdit, -3);
        QCOMPARE(m.FontEffectEdit[1], 1);
        QCOMPARE(settings().model().at(QStringLiteral("font_effect"), 1).fillColor(), 16576u);
        QCOMPARE(m.TextAlphaEdit, 99);
        QCOMPARE(f->c(QStringLiteral("txt_opaciti_slider")).value(), 99.0);
        QCOMPARE(m.FontBackOnEdit, 1);
        QCOMPARE(m.AlphaColorEdit, 65280);
        QVERIFY(!f->c(QStringLiteral("color(3)")).isEnabled());
    }

    void lineHeightFromSampleLabel()
    {
        f->c(QStringLiteral("Labelfont")).setHeightTwips(285);
        LoadSettings();
        // The expected 19 equals 285 divided by 15.
        QCOMPARE(settings().mirror.TextLineHeight, 19);
    }

    // A flipped box runs its handler once: the autostart entry is written once, not twice.
    void autostartFlippedByLoadWritesOnce()
    {
        f->writeIni("[Options]\nAutostart=1\n");
        LoadSettings();
        // Loading ticks the box and its handler runs once, with true.
        QCOMPARE(f->hooks.autostartCalls, 1);
        QCOMPARE(f->hooks.autostartValues, QList<bool>{true});
        QCOMPARE(settings().mirror.Autostart, 1);
        QVERIFY(f->c(QStringLiteral("chkStart_minimiert")).isEnabled());
        LoadSettings();
        // A second load finds the box already ticked, so the handler is not run again and no
        // prompt is asked.
        QCOMPARE(f->hooks.autostartCalls, 1);
        QVERIFY(app().scriptedPrompts().asked.isEmpty());
    }

    // The picture-saving rules run before "DeletePicture" loads, so a stored 0 unticks the box
    // that ticking "SavePicture" ticked on the way.
    void savePictureRunsBeforeDeletePicture()
    {
        f->writeIni("[Options]\nSavePicture=1\nDeletePicture=0\nMovement=1\n");
        LoadSettings();
        QCOMPARE(f->c(QStringLiteral("chkverzclear")).intValue(), 0);
        QVERIFY(f->c(QStringLiteral("chkverzclear")).isEnabled());
        QVERIFY(f->c(QStringLiteral("txtsavepath")).isEnabled());
        QVERIFY(f->c(QStringLiteral("chksound")).isEnabled());
        // The busy flag set during the load's handlers must be cleared once the load ends.
        QVERIFY(!app().flags.UiBusy);
    }

    void passwordsEmptiedWhenEmpty()
    {
        // Seeds a typed password and a stored one, which the load must empty because the file has
        // no value for them.
        f->c(QStringLiteral("txtpass")).setText(QStringLiteral("typed"));
        settings().mirror.MaxPassword = QStringLiteral("old");
        f->writeIni("[Options]\noptionpassword=secret1\n");
        LoadSettings();
        QCOMPARE(settings().mirror.OptionPassword, QStringLiteral("secret1"));
        QCOMPARE(f->c(QStringLiteral("txtpass2")).text(), QStringLiteral("secret1"));
        QCOMPARE(settings().mirror.MaxPassword, QString());
        QCOMPARE(f->c(QStringLiteral("txtpass")).text(), QString());
        // The password read must not appear in the status line.
        QVERIFY(!app().lblmenue.text().contains(QStringLiteral("secret1")));
    }

    void wizardFlags()
    {
        f->writeIni("[wizard]\nisyuv2=1\nisuyvy=0\n");
        LoadSettings();
        // Keys in the [wizard] section set the application's format flags directly.
        QVERIFY(app().flags.IsYuv2);
        QVERIFY(!app().flags.IsUyvy);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no GUI application is created.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
