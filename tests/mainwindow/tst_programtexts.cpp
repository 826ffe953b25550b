// The texts the program shows beyond the option pages come from the language file: German
// under "Deutsch", English under "English", and English where a language file lacks them.

#include "helpers/MainTestKit.h"

#include "common/AppState.h"
#include "common/Language.h"
#include "common/SettingsStore.h"
#include "mainwindow/ProgramTexts.h"
#include "mainwindow/SkinButton.h"
#include "mainwindow/StartScreenText.h"
#include "mainwindow/StatusMeterPanel.h"
#include "mainwindow/WindowHeadings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

// Each slot calls SettingsStore::resetForTests before it sets or loads any text, so texts from an
// earlier slot or data row do not carry over.
class TestProgramTexts : public QObject {
    Q_OBJECT
private slots:
    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");  // event log, camera, options, input
        QTest::newRow("Deutsch") << "Deutsch" << QStringList{"Ereignisprotokoll", "Kamera", "Optionen", "Eingang"};
        QTest::newRow("English") << "English" << QStringList{"Event log", "Camera", "Options", "Input"};
        // No language file named "Other" is shipped, so this row's file is written by the test and
        // lacks all four texts; the expected English then shows the fallback for missing keys.
        QTest::newRow("a language without them") << "Other" << QStringList{"Event log", "Camera", "Options", "Input"};
    }

    void textsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        // Both stores are reset before the path and language change, so a row does not start with
        // the texts the previous row loaded.
        AppState::resetForTests();
        SettingsStore::resetForTests();
        // The application path is the temporary folder, and the language file is laid out beneath
        // it as Language/<language>/language.ini.
        app().setAppPath(dir.path());
        const QString folder = dir.filePath(QStringLiteral("Language/") + language);
        QVERIFY(QDir().mkpath(folder));
        const QString shipped = QStringLiteral(J9_SOURCE_DIR "/data/Language/") + language + QStringLiteral("/language.ini");
        // The shipped file exists for Deutsch and English; for "Other" the else branch builds one.
        if (QFile::exists(shipped)) {
            QVERIFY(QFile::copy(shipped, folder + QStringLiteral("/language.ini")));
        } else {
            QFile other(folder + QStringLiteral("/language.ini"));
            QVERIFY(other.open(QIODevice::WriteOnly));
            // The file has one key under [main] and none of the four texts, so it exists and
            // loads, yet each asked text must come from the fallback.
            other.write("[main]\r\nMessage1=?\r\n");
        }
        app().LanguageName = language;
        // LoadLanguage is called after LanguageName is set, so it loads the folder named by that
        // row.
        LoadLanguage();
        // The extra parentheses keep the braced list one macro argument; without them the
        // preprocessor would split it at its commas.
        QCOMPARE((QStringList{ProgramTexts::eventLogTitle(), ProgramTexts::cameraCaption(), ProgramTexts::optionsCaption(),
                              ProgramTexts::sourceInputLabel()}),
                 texts);
    }

    // The skin pictures carry no words: under "Deutsch" every caption and heading the window
    // draws on them is German, taken from the shipped language file by the window's own load.
    void windowCaptionsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("buttons");  // camera, options, log, wizard, menu items 0 to 4
        QTest::addColumn<QStringList>("headings"); // monitor, viewers, quality, viewer limit
        QTest::addColumn<QString>("rate");         // the pictures-per-second label while the rate is 12.5
        // "LIVE" and "Wizard" are the same in both rows; the other entries tell the two languages
        // apart.
        QTest::newRow("Deutsch") << "Deutsch"
                                 << QStringList{"Kamera", "Optionen", "Protokoll", "Wizard", "Kamera", "Scripte", "Server",
                                                "Overlay-Effekte", "Hilfe"}
                                 << QStringList{"LIVE", "ZUSCHAUER", QStringLiteral("QUALIT\u00C4T"), "ZUSCHAUER"}
                                 << "12.5 Bilder/s";
        QTest::newRow("English") << "English"
                                 << QStringList{"Camera", "Options", "Log", "Wizard", "Camera", "Scripts", "Server",
                                                "Overlay effects", "Help"}
                                 << QStringList{"LIVE", "VIEWERS", "QUALITY", "VIEWERS"} << "12.5 pics/s";
    }

    void windowCaptionsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, headings);
        QFETCH(QString, rate);
        MainFixture f;
        SettingsStore::resetForTests();
        // The shipped file is copied under the fixture's folder; the QVERIFY on the copy fails the
        // row at once if the shipped file is missing.
        const QString folder = f.dir.filePath(QStringLiteral("Language/") + language);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(J9_SOURCE_DIR "/data/Language/") + language + QStringLiteral("/language.ini"),
                            folder + QStringLiteral("/language.ini")));
        app().LanguageName = language;
        MainHooks hooks = f.recordingHooks();
        // The window's load runs this hook, so the language is read by that load, after
        // LanguageName is set above, and not before the window exists.
        hooks.LoadSettings = [] {
            LoadLanguage();
            return QString();
        };
        MainWindow &w = f.loaded(std::move(hooks));
        QStringList shown;
        // The names are in the order of the buttons column: camera, options, log, wizard, then the
        // five menu items.
        for (const char *name : {"camera", "options", "btn_user_log", "Command1", "pic_menue(0)", "pic_menue(1)",
                                 "pic_menue(2)", "pic_menue(3)", "pic_menue(4)"}) {
            SkinButton *b = w.button(QString::fromLatin1(name));
            // The name is the failure message, so a missing button reports which one.
            QVERIFY2(b, name);
            shown << b->caption();
        }
        QCOMPARE(shown, buttons);
        const WindowHeadings &h = w.headings();
        QCOMPARE((QStringList{h.monitor, h.viewers, h.quality, h.viewerLimit}), headings);
        // The number is set alone; shownRate adds the language's unit, so "12.5" becomes "12.5
        // Bilder/s" under Deutsch while picsPerSecondText keeps the bare "12.5".
        w.meters()->setPicsPerSecondText(QStringLiteral("12.5"));
        QCOMPARE(w.meters()->shownRate(), rate);
        QCOMPARE(w.meters()->picsPerSecondText(), QStringLiteral("12.5"));
        // The handle bar's lit slot names the view that shows, whose own button is hidden.
        SkinButton *handle = w.button(QStringLiteral("anfasser"));
        QVERIFY(handle);
        // The handle starts on the camera caption, buttons[0], and shows the options caption,
        // buttons[1], once the view controls are shown.
        QCOMPARE(handle->caption(), buttons.at(0));
        w.showViewControls(true);
        QCOMPARE(handle->caption(), buttons.at(1));
        w.showViewControls(false);

        // The caption is painted, not only held: the button looks different without it.
        SkinButton *camera = w.button(QStringLiteral("camera"));
        // Grabbing renders the button, so the two images differ only if the caption is drawn and
        // the cleared caption causes a repaint.
        const QImage withCaption = camera->grab().toImage();
        camera->setCaption(QString());
        QVERIFY(camera->grab().toImage() != withCaption);
    }

    // A language chosen later (the server page's save loads it) reaches the skin's captions too.
    void windowCaptionsFollowALanguageChange()
    {
        MainFixture f;
        SettingsStore::resetForTests();
        // Both files are in place before the window loads, so the later switch to Deutsch finds
        // its file.
        for (const char *language : {"English", "Deutsch"}) {
            const QString folder = f.dir.filePath(QStringLiteral("Language/") + QLatin1String(language));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(QStringLiteral(J9_SOURCE_DIR "/data/Language/") + QLatin1String(language) + QStringLiteral("/language.ini"),
                                folder + QStringLiteral("/language.ini")));
        }
        app().LanguageName = QStringLiteral("English");
        MainHooks hooks = f.recordingHooks();
        hooks.LoadSettings = [] {
            LoadLanguage();
            return QString();
        };
        MainWindow &w = f.loaded(std::move(hooks));
        QCOMPARE(w.button(QStringLiteral("btn_user_log"))->caption(), QStringLiteral("Log"));
        app().LanguageName = QStringLiteral("Deutsch");
        LoadLanguage();
        // QTRY_COMPARE processes events and retries until its timeout, so it also passes when the
        // new caption reaches the button only after queued events run.
        QTRY_COMPARE(w.button(QStringLiteral("btn_user_log"))->caption(), QStringLiteral("Protokoll"));
        // These checks need no retry: the compare above has already waited for the switch.
        QCOMPARE(w.button(QStringLiteral("pic_menue(4)"))->caption(), QStringLiteral("Hilfe"));
        QCOMPARE(w.headings().viewers, QStringLiteral("ZUSCHAUER"));
    }

    // The info picture on the monitor gets its tag line in the chosen language.
    void infoPictureTaglineFollowsTheLanguage()
    {
        SettingsStore::resetForTests();
        QImage plain(320, 240, QImage::Format_RGB32);
        plain.fill(QColor(0x16, 0x1C, 0x24));
        // The tagline is set in the settings texts directly, with no language file.
        settings().texts.set(QStringLiteral("Program"), QStringLiteral("Tagline"), QStringLiteral("Webcam-Server"));
        const QImage german = StartScreenText::withTagline(plain);
        settings().texts.set(QStringLiteral("Program"), QStringLiteral("Tagline"), QStringLiteral("webcam server"));
        const QImage english = StartScreenText::withTagline(plain);
        // The first check shows a tagline is drawn at all; the second shows the drawn pixels
        // depend on the tagline's text.
        QVERIFY(german != plain);
        QVERIFY(german != english);
    }

    // The window takes its own texts once its load has chosen the language.
    void windowShowsTheLoadedTexts()
    {
        MainFixture f;
        SettingsStore::resetForTests();
        MainHooks hooks = f.recordingHooks();
        // The hook sets the German event log text during the load, so the label carries it only if
        // the window reads its texts after the load.
        hooks.LoadSettings = [] {
            settings().texts.set(QStringLiteral("Program"), QStringLiteral("EventLog"), QStringLiteral("Ereignisprotokoll"));
            return QString();
        };
        MainWindow &w = f.loaded(std::move(hooks));
        QStringList labels;
        for (const QLabel *label : w.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("Ereignisprotokoll")), qPrintable(labels.join(u'|')));
        // The English text being absent shows that no label kept the default from before the load.
        QVERIFY(!labels.contains(QStringLiteral("Event log")));
    }
};

QTEST_MAIN(TestProgramTexts)
#include "tst_programtexts.moc"
