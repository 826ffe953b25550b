// The options view on the real window and the real engine: opening it, the pages, and a change
// made in a page's widget that the save button writes into Webcam.ini.
#include "common/helpers/FileGrowthRefused.h"
#include "server/helpers/EngineRig.h"

#include "common/AppPaths.h"
#include "common/Ini.h"
#include "common/Language.h"
#include "common/OptionsModel.h"
#include "controls/my_button.h"
#include "controls/my_Combo.h"
#include "mainwindow/CapturePreview.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MonitorView.h"
#include "controls/DMSlider.h"
#include "capture/OverlayPage.h"
#include "common/Numbers.h"
#include "mainwindow/SkinButton.h"
#include "mainwindow/options/OptionsView.h"
#include "mainwindow/options/HelpPage.h"
#include "mainwindow/options/ScriptsPage.h"
#include "mainwindow/options/ServerPage.h"
#include "platform/speech/Speech.h"
#include "mainwindow/OverlayPageWidget.h"
#include "mainwindow/Vorschau.h"
#include "startup/OptionsWiring.h"
#include "startup/OverlayEditor.h"
#include "startup/ServerWiring.h"
#include "startup/SettingsWiring.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>

class TestOptionsWindow : public QObject {
    Q_OBJECT

    struct Rig {
        EngineRig engine;
        std::unique_ptr<MainWindow> window;
        std::unique_ptr<OverlayEditor> overlays;
        std::unique_ptr<OptionsWiring> options;

        // With overlays, the overlay page is the program's own, with its preview window. The
        // pattern is the test camera's mode; "off" leaves the computer without a camera. A
        // settings file given as `refused` is one the program will not read: the window then
        // goes through its real first activation, as at a start with that file.
        explicit Rig(bool withOverlays = false, const QByteArray &pattern = "still,rgb24,160x120",
                     const QByteArray &refused = {})
        {
            AppPaths::copyTree(QStringLiteral(J9_SOURCE_DIR "/data/Bitmaps"), app().AppPath + QStringLiteral("/Bitmaps"));
            AppPaths::copyTree(QStringLiteral(J9_SOURCE_DIR "/data/Language"), app().AppPath + QStringLiteral("/Language"));
            engine.writeIni();
            if (!refused.isEmpty()) {
                QFile f(app().IniFile);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(refused);
            }
            engine.build(pattern);
            MainHooks hooks;
            SettingsWiring::wire(hooks, engine.engine->speech());
            ServerWiring::wire(hooks, *engine.engine);
            hooks.endProgram = [] {};
            window = std::make_unique<MainWindow>(hooks, &engine.control(), &engine.engine->speech(), nullptr);
            window->setCaptureWidget(new CapturePreview(engine.engine->captureControl()));
            window->Form_Load();
            if (withOverlays)
                overlays = std::make_unique<OverlayEditor>(*engine.engine);
            options = std::make_unique<OptionsWiring>(*window, *engine.engine, overlays.get());
            if (!refused.isEmpty()) {
                app().flags.MainActivated = false;
                window->show();
                window->Form_Activate();
                QVERIFY(app().flags.MainActivated);
                return;
            }
            // As the first run leaves it: the drivers are listed and the file holds every key
            // the pages save.
            QImage monitor(320, 240, QImage::Format_RGB32);
            window->hooks().FillDriverList(monitor);
            SaveSettings(true);
            app().scriptedPrompts().asked.clear();
            app().flags.MainActivated = true;
        }
        ~Rig()
        {
            options.reset();
            window.reset();
            overlays.reset();
        }
        OptionsView &view() { return options->view(); }
        // The window shown with the overlay page open, as a user reaches it.
        OverlayPageWidget *showOverlayPage()
        {
            window->show();
            view().OpenOptionsWithPassword();
            view().pic_menue_Click(3);
            return qobject_cast<OverlayPageWidget *>(view().page(3));
        }
    };

    // Saves a picture of the window when J9_SHOTS names a folder, for a look by eye.
    static void shot(QWidget &w, const QString &name)
    {
        const QString folder = qEnvironmentVariable("J9_SHOTS");
        if (!folder.isEmpty())
            w.grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // The pages are made after the settings load and after the first save: a value loaded
    // before them shows on its page, and the save made before them wrote the same file that a
    // save with every page in place writes.
    void pagesMadeLaterShowLoadedValuesAndSaveTheSame()
    {
        Rig rig;
        QVERIFY(!rig.view().pagesBuilt());
        const QByteArray savedWithoutPages = fileBytes(app().IniFile);
        QVERIFY(savedWithoutPages.contains("ServerPort="));
        const QString loadedPort = settings().model().c(QStringLiteral("txtport")).text();
        QVERIFY(!loadedPort.isEmpty());
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("ServerPort")), loadedPort);

        rig.window->show();
        rig.view().OpenOptionsWithPassword();
        QVERIFY(rig.view().pagesBuilt());
        rig.view().pic_menue_Click(2);
        auto *port = rig.view().page(2)->findChild<QLineEdit *>(QStringLiteral("txtport"));
        QVERIFY(port && port->isVisible());
        QCOMPARE(port->text(), loadedPort);
        // Every page's controls got their hover help once the pages were made.
        QVERIFY(!port->toolTip().isEmpty());

        SaveSettings(true);
        QCOMPARE(fileBytes(app().IniFile), savedWithoutPages);
    }

    // The start screen's long wait makes the pages, one per turn of the event loop.
    void pagesAreMadeWhenTheIdleWorkRuns()
    {
        Rig rig;
        QVERIFY(!rig.view().pagesBuilt());
        rig.window->hooks().idleWork();
        QVERIFY(!rig.view().pagesBuilt());
        QTRY_VERIFY(rig.view().pagesBuilt());
        for (int i = 0; i < OptionsView::kPageCount; ++i)
            QCOMPARE(rig.view().page(i)->objectName(), QLatin1String(OptionsView::kPageFrames[size_t(i)]));
        // Only the page the model shows is visible; the options view itself stays closed.
        QVERIFY(!rig.window->optionsPanel()->isVisible());
    }

    void portChangedInThePageIsSaved()
    {
        Rig rig;
        rig.window->show();
        shot(*rig.window, QStringLiteral("camera-view"));
        rig.view().OpenOptionsWithPassword();
        QVERIFY(rig.window->optionsPanel()->isVisible());
        QCOMPARE(rig.view().currentPage(), 0);
        // Opening the pages changes no setting: no question on the way.
        for (int page : {2, 1, 4, 3, 0})
            rig.view().pic_menue_Click(page);
        QCOMPARE(app().scriptedPrompts().asked, QStringList());
        shot(*rig.window, QStringLiteral("page0-camera"));
        rig.view().pic_menue_Click(2);
        QCOMPARE(rig.view().currentPage(), 2);
        shot(*rig.window, QStringLiteral("page2-server"));
        auto *server = qobject_cast<ServerPage *>(rig.view().page(2));
        QVERIFY(server);
        server->servertab_Click(2);
        shot(*rig.window, QStringLiteral("page2-server-advanced"));
        server->servertab_Click(1);

        auto *port = rig.view().page(2)->findChild<QLineEdit *>(QStringLiteral("txtport"));
        QVERIFY(port && port->isVisible());
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("4711"));
        QCOMPARE(settings().model().c(QStringLiteral("txtport")).text(), QStringLiteral("4711"));
        QTest::mouseClick(rig.view().saveButton(), Qt::LeftButton, {}, QPoint(10, 10));
        IniFile::clearCache();
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("ServerPort")),
                 QStringLiteral("4711"));
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
        QVERIFY(!app().flags.UiBusy);
        for (int page : {1, 3, 4}) {
            rig.view().pic_menue_Click(page);
            shot(*rig.window, QStringLiteral("page%1").arg(page));
        }
        auto *help = qobject_cast<HelpPage *>(rig.view().page(4));
        QVERIFY(help && help->Listhelp()->count() > 0);
        help->Listhelp()->setCurrentRow(0);
        help->Listhelp_DblClick();
        QVERIFY(!help->lblhelp()->text().isEmpty());
        shot(*rig.window, QStringLiteral("page4-topic"));
        rig.view().pic_menue_Click(1);
        auto *scripts = qobject_cast<ScriptsPage *>(rig.view().page(1));
        QVERIFY(scripts);
        for (int tab : {2, 3}) {
            scripts->selectTab(tab);
            QCOMPARE(scripts->scripttab()->currentIndex(), tab - 1);
            shot(*rig.window, QStringLiteral("page1-tab%1").arg(tab));
        }
    }

    // A language chosen on the server page reaches the overlay list, filled at start-up; its
    // ticks stay.
    void aLanguageChosenLaterRenamesTheOverlayList()
    {
        Rig rig;
        rig.window->show();
        rig.view().OpenOptionsWithPassword();
        OptionControl &list = settings().model().c(QStringLiteral("ov_check_list"));
        QCOMPARE(list.items().mid(0, 3), (QStringList{"Picture overlay", "Text overlay", "Auto brightness"}));
        const QList<bool> ticks = [&list] {
            QList<bool> t;
            for (int i = 0; i < list.count(); ++i)
                t << list.isTicked(i);
            return t;
        }();
        rig.view().pic_menue_Click(2);
        OptionControl &language = settings().model().c(QStringLiteral("Combo_Sprache"));
        QVERIFY(language.setListIndex(int(language.items().indexOf(QStringLiteral("Deutsch")))));
        QTest::mouseClick(rig.view().saveButton(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(app().LanguageName, QStringLiteral("Deutsch"));
        QCOMPARE(list.items().mid(0, 3), (QStringList{"Bild-Overlay", "Text-Overlay", "Automatische Helligkeit"}));
        for (int i = 0; i < list.count(); ++i)
            QCOMPARE(list.isTicked(i), ticks.at(i));
    }

    // The check mark of an effect row that is not the selected one: ticked with the mouse, it
    // reaches the edit state, stays ticked through the save and is in the file.
    void tickOnARowThatIsNotSelectedIsSaved()
    {
        Rig rig(true);
        OverlayPageWidget *page = rig.showOverlayPage();
        QVERIFY(page);
        QListWidget *list = page->overlayList();
        OptionControl &rows = settings().model().c(QStringLiteral("ov_check_list"));
        const int negative = int(rows.items().indexOf(QStringLiteral("Negative")));
        QVERIFY(negative > 1 && !rows.isTicked(negative));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QTRY_COMPARE(rows.listIndex(), 0);
        list->scrollToItem(list->item(negative));
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(list->item(negative));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect mark = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, mark.center());
        QVERIFY(rows.isTicked(negative));
        QTRY_COMPARE(settings().mirror.EffectTableEdit.at(negative - 1).enabled, 1);
        QTest::mouseClick(rig.view().saveButton(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
        IniFile::clearCache();
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("OV"), QStringLiteral("OVE%1").arg(negative - 1)), QStringLiteral("1"));
        QVERIFY(rows.isTicked(negative));
        QCOMPARE(list->item(negative)->checkState(), Qt::Checked);
        rig.overlays->preview().closePreview();
    }

    // The arrow keys through the overlay list: the parameter frame shows each highlighted
    // effect's own parameters; a slider moved and saved there changes only that effect.
    void arrowKeysThroughTheOverlayList()
    {
        Rig rig(true);
        OverlayPageWidget *page = rig.showOverlayPage();
        QVERIFY(page);
        QListWidget *list = page->overlayList();
        OptionControl &rows = settings().model().c(QStringLiteral("ov_check_list"));
        rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QTRY_COMPARE(rows.listIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), list);
        const SettingsMirror &m = settings().mirror;
        const auto showsRow = [&](int row) {
            for (int frame = 0; frame < 2; ++frame)
                if (page->control(QStringLiteral("Parameter_Frame(%1)").arg(frame))->isVisible() != (row == frame))
                    return QStringLiteral("frame %1").arg(frame);
            if (row < 2)
                return QString();
            const EffectDef &def = m.EffectTableEdit.at(row - 1);
            int slider = 0;
            for (int p = 1; p <= def.paramCount; ++p) {
                const EffectParam &param = def.params.at(p);
                if (param.kind != u"slider")
                    continue;
                auto *s = qobject_cast<DMSlider *>(page->control(QStringLiteral("Parameter_Slider(%1)").arg(slider)));
                auto *caption = qobject_cast<QLabel *>(page->control(QStringLiteral("Parameter_Slider(%1)_caption").arg(slider)));
                if (!s->isVisible() || caption->text() != param.caption || s->MaxValue() != param.maximum
                    || s->Value() != param.value)
                    return QStringLiteral("slider %1 of %2").arg(slider).arg(def.caption);
                ++slider;
            }
            for (; slider < OverlayPage::kParameterControls; ++slider)
                if (page->control(QStringLiteral("Parameter_Slider(%1)").arg(slider))->isVisible())
                    return QStringLiteral("spare slider %1 of %2").arg(slider).arg(def.caption);
            return QString();
        };
        QCOMPARE(showsRow(0), QString());
        for (int row = 1; row < list->count(); ++row) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTRY_COMPARE(rows.listIndex(), row);
            QTRY_COMPARE(showsRow(row), QString());
        }
        // From Colorize two rows down with the keys, and the strength slider moved there.
        const int colorize = int(rows.items().indexOf(QStringLiteral("Colorize")));
        const int blur = int(rows.items().indexOf(QStringLiteral("Blur")));
        QVERIFY2(colorize > 1 && blur == colorize + 2, qPrintable(rows.items().join(u',')));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(colorize)).center());
        QTRY_COMPARE(showsRow(colorize), QString());
        const QString colourBefore = IniFile::read(app().IniFile, QStringLiteral("OV"), QStringLiteral("%1_OV_P_value1").arg(colorize - 1));
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTRY_COMPARE(rows.listIndex(), blur);
        QTRY_COMPARE(showsRow(blur), QString());
        auto *strength = qobject_cast<DMSlider *>(page->control(QStringLiteral("Parameter_Slider(0)")));
        const QPoint at(strength->width() / 3, strength->height() / 2);
        QTest::mousePress(strength, Qt::LeftButton, {}, at);
        QTest::mouseRelease(strength, Qt::LeftButton, {}, at);
        const int chosen = int(j9::roundToInt(strength->Value()));
        QVERIFY(chosen > 1 && chosen < 100);
        QTest::mouseClick(rig.view().saveButton(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
        IniFile::clearCache();
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("OV"), QStringLiteral("%1_OV_P_value1").arg(blur - 1)),
                 QString::number(chosen));
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("OV"), QStringLiteral("%1_OV_P_value1").arg(colorize - 1)),
                 colourBefore);
        rig.overlays->preview().closePreview();
    }

    // While the preview window is the active window, the page's controls keep the focus: a
    // click on another control of the main window leaves it where it was. Once the main
    // window is active again, the focus follows the clicks.
    void pageKeepsTheFocusWhileThePreviewIsActive()
    {
        Rig rig(true);
        OverlayPageWidget *page = rig.showOverlayPage();
        QVERIFY(page);
        QListWidget *list = page->overlayList();
        rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        // The text overlay's row: its frame shows the text box.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(rig.window->focusWidget(), list);
        QWidget *text = page->control(QStringLiteral("txtoverlay"));
        QTRY_VERIFY(text && text->isVisible());
        Vorschau &preview = rig.overlays->preview();
        QVERIFY(preview.isVisible());
        preview.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QVERIFY(app().flags.PreviewActive);
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_COMPARE(rig.window->focusWidget(), list);
        QTest::qWait(20);
        QCOMPARE(rig.window->focusWidget(), list);
        rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QVERIFY(!app().flags.PreviewActive);
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::qWait(20);
        QCOMPARE(rig.window->focusWidget(), text);
        preview.closePreview();
    }

    // Nothing edited, nothing asked: going through every page and back to the camera view
    // asks no question, on a computer with or without a camera, where no speech engine lists
    // the voice a run with speech stored. The stored choices stay in the file.
    void noQuestionWithoutEdits_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::newRow("camera") << QByteArray("still,rgb24,160x120");
        QTest::newRow("no camera") << QByteArray("off");
    }
    void noQuestionWithoutEdits()
    {
        QFETCH(QByteArray, pattern);
        Rig rig(false, pattern);
        QVERIFY(!rig.engine.engine->speech().SpeechAvailable());
        WriteIni(app().IniFile, QStringLiteral("Options"), QStringLiteral("Speaker"), QStringLiteral("1"));
        WriteIni(app().IniFile, QStringLiteral("Options"), QStringLiteral("Sollsound"), QStringLiteral("1"));
        IniFile::clearCache();
        LoadSettings();
        const QByteArray before = fileBytes(app().IniFile);
        rig.window->show();
        app().scriptedPrompts().answers << PromptAnswer::Yes << PromptAnswer::Yes << PromptAnswer::Yes;
        QTest::mouseClick(rig.window->button(QStringLiteral("options")), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(rig.window->optionsPanel()->isVisible());
        for (int page : {0, 2, 1, 2, 4, 0}) {
            QWidget *item = rig.window->findChild<QWidget *>(QStringLiteral("pic_menue(%1)").arg(page));
            QVERIFY(item);
            QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(item->width() / 2, 10));
            QCOMPARE(rig.view().currentPage(), page);
        }
        if (pattern == "off") {
            // The driver list names the missing camera.
            auto *drivers = rig.view().page(0)->findChild<my_Combo *>(QStringLiteral("cbDriver"));
            QVERIFY(drivers && drivers->isVisible());
            QCOMPARE(drivers->Text(), settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler2")));
        }
        QTest::mouseClick(rig.window->button(QStringLiteral("camera")), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(!rig.window->optionsPanel()->isVisible());
        QCOMPARE(app().scriptedPrompts().asked, QStringList());
        IniFile::clearCache();
        QCOMPARE(fileBytes(app().IniFile), before);
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("Speaker")), QStringLiteral("1"));
    }

    // Without a camera the start screen keeps its red "search driver ..." on the monitor once
    // the driver list has looked.
    void startScreenKeepsTheDriverSearchNotice()
    {
        Rig rig(false, "off");
        rig.window->show();
        rig.window->ShowStartScreen();
        const QImage shown = rig.window->monitor()->image().convertToFormat(QImage::Format_RGB32);
        int red = 0;
        for (int y = shown.height() - 60; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
            }
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
        QVERIFY(rig.window->monitor()->isVisible());
    }

    // A start in Deutsch: the line the address check logs while the window loads, before the
    // settings load, comes out in German as every later line does.
    void earlyLinesInTheChosenLanguage()
    {
        EngineRig engine;
        engine.writeIni("Language=Deutsch\r\n");
        engine.build();
        // As at a fresh start: no language loaded yet, the log empty.
        settings().texts.clear();
        app().LanguageName.clear();
        app().log().clear();
        MainHooks hooks;
        SettingsWiring::wire(hooks, engine.engine->speech());
        ServerWiring::wire(hooks, *engine.engine);
        hooks.endProgram = [] {};
        MainWindow window(hooks, &engine.control(), &engine.engine->speech(), nullptr);
        window.setCaptureWidget(new CapturePreview(engine.engine->captureControl()));
        QVERIFY(window.Form_Load());
        QCOMPARE(app().LanguageName, QStringLiteral("Deutsch"));
        const QString done = ReadIni(Language::filePath(app().AppPath, QStringLiteral("Deutsch")), QStringLiteral("Program"),
                                     QStringLiteral("DnsCheckDone"));
        QVERIFY(!done.isEmpty());
        const QStringList lines = app().log().messages();
        bool german = false;
        for (const QString &line : lines) {
            QVERIFY2(!line.startsWith(QStringLiteral("DNS-Check -> done")), qPrintable(line));
            german = german || line.startsWith(done);
        }
        QVERIFY2(german, qPrintable(lines.join(u'\n')));
    }

    // A save that cannot write the settings file: the status line says so, the page keeps the
    // typed port, and leaving the page asks about the unsaved change.
    void saveToAFileThatCannotBeWritten()
    {
        Rig rig;
        rig.window->show();
        rig.view().OpenOptionsWithPassword();
        rig.view().pic_menue_Click(2);
        auto *port = rig.view().page(2)->findChild<QLineEdit *>(QStringLiteral("txtport"));
        QVERIFY(port && port->isVisible());
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("4711"));
        {
            FileGrowthRefused full;
            QTest::mouseClick(rig.view().saveButton(), Qt::LeftButton, {}, QPoint(10, 10));
        }
        QCOMPARE(app().lblmenue.text(), settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler26")));
        QCOMPARE(port->text(), QStringLiteral("4711"));
        IniFile::clearCache();
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("ServerPort")),
                 QString::number(rig.engine.port));
        app().scriptedPrompts().asked.clear();
        app().scriptedPrompts().answers << PromptAnswer::No;
        rig.view().pic_menue_Click(0);
        QVERIFY(app().scriptedPrompts().asked.contains(settings().texts.text(QStringLiteral("main"), QStringLiteral("Message1"))));
        QCOMPARE(port->text(), QString::number(rig.engine.port));  // No puts the file's value back
    }

    // A settings file the program does not read (the two cases the read-me names): the pages
    // show the defaults and the stored values are the same defaults. A walk through every
    // page and tab asks nothing and leaves the file as it was, byte for byte, and the capture
    // preview shows as its box says. An edit still asks; No takes the defaults back, and the
    // next switch asks nothing.
    void refusedFileRunsOnTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("larger than 1 MB")
            << QByteArray("[Options]\r\nPreview=0\r\nServerPort=4711\r\n;" + QByteArray(int(IniFile::kMaxFileBytes), 'x'));
        QTest::newRow("no settings") << QByteArray("[Player]\r\nPreview=0\r\nvolume=7\r\n");
    }
    void refusedFileRunsOnTheDefaults()
    {
        QFETCH(QByteArray, file);
        Rig rig(true, "still,rgb24,160x120", file);
        QVERIFY(IniFile::isRefused(app().IniFile));
        const OptionControl &preview = settings().model().c(QStringLiteral("chkPreview"));
        QCOMPARE(preview.intValue(), 1);
        QCOMPARE(settings().mirror.Preview, 1);
        QVERIFY(rig.window->hooks().capturePreviewOn());
        const QString port = settings().model().c(QStringLiteral("txtport")).text();
        QCOMPARE(QString::number(settings().mirror.ServerPort), port);

        const auto click = [&rig](const QString &name) {
            auto *item = rig.window->findChild<QWidget *>(name);
            QVERIFY2(item && item->isVisible(), qPrintable(name));
            QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(item->width() / 2, 10));
        };
        const auto walk = [&](const QList<int> &pages) {
            for (int page : pages) {
                click(QStringLiteral("pic_menue(%1)").arg(page));
                QCOMPARE(rig.view().currentPage(), page);
                if (auto *server = qobject_cast<ServerPage *>(rig.view().page(page))) {
                    server->servertab_Click(2);
                    server->servertab_Click(1);
                }
                // The listing's tab is left out: with no account in its boxes it asks for one,
                // which is its own question, not one about changed settings.
                if (auto *scripts = qobject_cast<ScriptsPage *>(rig.view().page(page))) {
                    for (int tab : {2, 1})
                        scripts->selectTab(tab);
                }
            }
        };
        click(QStringLiteral("options"));
        QVERIFY(rig.window->optionsPanel()->isVisible());
        for (int page : {0, 2, 1, 3, 4, 2, 0}) {
            walk({page});
            QVERIFY2(app().scriptedPrompts().asked.isEmpty(),
                     qPrintable(QStringLiteral("page %1: ").arg(page) + app().scriptedPrompts().asked.join(u'|')));
        }
        click(QStringLiteral("camera"));
        QVERIFY(!rig.window->optionsPanel()->isVisible());
        QCOMPARE(app().scriptedPrompts().asked, QStringList());
        QCOMPARE(fileBytes(app().IniFile), file);
        QCOMPARE(settings().mirror.Preview, preview.intValue());
        QVERIFY(rig.window->hooks().capturePreviewOn());

        click(QStringLiteral("options"));
        walk({2});
        auto *portBox = rig.view().page(2)->findChild<QLineEdit *>(QStringLiteral("txtport"));
        QVERIFY(portBox && portBox->isVisible());
        portBox->selectAll();
        QTest::keyClicks(portBox, QStringLiteral("4712"));
        app().scriptedPrompts().answers << PromptAnswer::No;
        walk({0});
        QCOMPARE(app().scriptedPrompts().asked,
                 QStringList{settings().texts.text(QStringLiteral("main"), QStringLiteral("Message1"))});
        QCOMPARE(portBox->text(), port);
        app().scriptedPrompts().asked.clear();
        walk({2, 1, 0});
        click(QStringLiteral("camera"));
        QCOMPARE(app().scriptedPrompts().asked, QStringList());
        QCOMPARE(fileBytes(app().IniFile), file);
        rig.overlays->preview().closePreview();
    }

    // The help page opened again shows the topic it showed, chosen in its list; a topic gone
    // from the disk in the meantime leaves the page as it first opens, with no text.
    void helpPageOpenedAgain()
    {
        Rig rig;
        rig.window->show();
        rig.view().OpenOptionsWithPassword();
        rig.view().pic_menue_Click(4);
        auto *help = qobject_cast<HelpPage *>(rig.view().page(4));
        QVERIFY(help && help->isVisible());
        QListWidget *list = help->Listhelp();
        QVERIFY(list->count() > 1);
        QListWidgetItem *topic = list->item(1);
        const QString name = topic->text();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(topic).center());
        const QString text = help->lblhelp()->text();
        QVERIFY(!text.isEmpty());

        for (int page : {2, 4}) {
            QWidget *item = rig.window->findChild<QWidget *>(QStringLiteral("pic_menue(%1)").arg(page));
            QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(item->width() / 2, 10));
        }
        QCOMPARE(rig.view().currentPage(), 4);
        QVERIFY(list->currentItem() && list->currentItem()->isSelected());
        QCOMPARE(list->currentItem()->text(), name);
        QCOMPARE(help->lblhelp()->text(), text);
        QCOMPARE(list->selectedItems().size(), 1);

        const QString folder = app().AppPath + QStringLiteral("/Language/") + app().LanguageName;
        QVERIFY(QFile::remove(folder + u'/' + name + QStringLiteral(".txt")));
        rig.view().pic_menue_Click(2);
        rig.view().pic_menue_Click(4);
        QVERIFY(list->findItems(name, Qt::MatchExactly).isEmpty());
        QCOMPARE(list->selectedItems().size(), 0);
        QCOMPARE(help->lblhelp()->text(), QString());
        QVERIFY(!help->VScroll2()->isVisible());
    }

    // F1 in the preview window opens the help page, as F1 in the main window does.
    void f1InThePreviewOpensHelp()
    {
        Rig rig(true);
        rig.showOverlayPage();
        // The key goes where the keyboard sends it: to the preview window's focus widget.
        Vorschau &preview = rig.overlays->preview();
        QVERIFY(preview.isVisible());
        preview.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QWidget *focus = preview.focusWidget();
        QVERIFY(focus);
        QCOMPARE(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, Qt::Key_F1);
        QCOMPARE(rig.view().currentPage(), 4);
        QVERIFY(rig.window->optionsPanel()->isVisible());
    }

    // Every option menu item shows its own picture through hover, press, release and hover
    // again: never the plain stand-in tile.
    void menuItemsKeepTheirPictures()
    {
        Rig rig;
        rig.window->show();
        rig.view().OpenOptionsWithPassword();
        const MainSkin &skin = rig.window->skin();
        const auto shows = [](QWidget *item, const QPixmap &picture) {
            const QImage shot = item->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage want = picture.toImage().convertToFormat(QImage::Format_RGB32);
            // Above the caption, which is drawn over the lower part of the picture.
            int differing = 0;
            for (int y = 0; y < std::min(56, want.height()); ++y)
                for (int x = 0; x < std::min(shot.width(), want.width()); ++x)
                    differing += shot.pixel(x, y) != want.pixel(x, y);
            return differing;
        };
        for (int i = 0; i < MainSkin::kMenuItems; ++i) {
            auto *item = rig.window->findChild<SkinButton *>(QStringLiteral("pic_menue(%1)").arg(i));
            QVERIFY(item);
            QVERIFY(!skin.MenuPictures[size_t(i)].isNull() && !skin.MenuHoverPictures[size_t(i)].isNull());
            QTest::mouseMove(item, QPoint(10, 10));
            QTest::mouseMove(item, QPoint(12, 11));
            QCOMPARE(shows(item, skin.MenuHoverPictures[size_t(i)]), 0);
            QTest::mousePress(item, Qt::LeftButton, {}, QPoint(12, 11));
            QCOMPARE(shows(item, skin.MenuHoverPictures[size_t(i)]), 0);
            QTest::mouseRelease(item, Qt::LeftButton, {}, QPoint(12, 11));
            QCOMPARE(shows(item, skin.MenuPictures[size_t(i)]), 0);
            QTest::mouseMove(item, QPoint(14, 12));
            QCOMPARE(shows(item, skin.MenuHoverPictures[size_t(i)]), 0);
            shot(*rig.window, QStringLiteral("menu-hover%1").arg(i));
        }
    }

    void f1PassesTheOptionsGateAndOpensHelp()
    {
        Rig rig;
        QStringList typed{QStringLiteral("nope"), QStringLiteral("Pass")};
        settings().hooks.askPassword = [&typed](const auto &) -> std::optional<QString> { return typed.takeFirst(); };
        // The password as the server page saves it.
        settings().model().c(QStringLiteral("chk_pass")).setValue(1);
        settings().model().c(QStringLiteral("txtpass2")).setText(QStringLiteral("Pass"));
        SaveSettings(true);
        QCOMPARE(settings().mirror.OptionPass, 1);
        rig.window->show();
        QTest::keyClick(rig.window.get(), Qt::Key_F1);
        QVERIFY(!rig.window->optionsPanel()->isVisible());
        QTest::keyClick(rig.window.get(), Qt::Key_F1);
        QVERIFY(rig.window->optionsPanel()->isVisible());
        QCOMPARE(rig.view().currentPage(), 4);
        QVERIFY(typed.isEmpty());
        // The restore from the tray asks its own gate.
        settings().mirror.MaxPass = 1;
        settings().mirror.MaxPassword = QStringLiteral("r");
        typed << QStringLiteral("x");
        rig.window->hide();
        rig.window->Tray1_RestoreClick();
        QVERIFY(!rig.window->isVisible());
        QVERIFY(!app().flags.UiBusy);
    }
};

QTEST_MAIN(TestOptionsWindow)
#include "tst_optionswindow.moc"
