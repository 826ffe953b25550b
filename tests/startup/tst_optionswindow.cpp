// The options view on the real window and the real engine: opening it, the pages, and a change
// made in a page's widget that the save button writes into Webcam.ini.
#include "common/helpers/FileGrowthRefused.h"
#include "server/helpers/EngineRig.h"

#include "common/AppPaths.h"
#include "common/OptionsModel.h"
#include "controls/my_button.h"
#include "mainwindow/CapturePreview.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "mainwindow/MainWindow.h"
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

        // With overlays, the overlay page is the program's own, with its preview window.
        explicit Rig(bool withOverlays = false)
        {
            AppPaths::copyTree(QStringLiteral(J9_SOURCE_DIR "/data/Bitmaps"), app().AppPath + QStringLiteral("/Bitmaps"));
            AppPaths::copyTree(QStringLiteral(J9_SOURCE_DIR "/data/Language"), app().AppPath + QStringLiteral("/Language"));
            engine.writeIni();
            engine.build();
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
        rig.window->show();
        rig.view().OpenOptionsWithPassword();
        rig.view().pic_menue_Click(3);
        auto *page = qobject_cast<OverlayPageWidget *>(rig.view().page(3));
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

    // F1 in the preview window opens the help page, as F1 in the main window does.
    void f1InThePreviewOpensHelp()
    {
        Rig rig(true);
        rig.window->show();
        rig.view().OpenOptionsWithPassword();
        rig.view().pic_menue_Click(3);
        QTest::keyClick(&rig.overlays->preview(), Qt::Key_F1);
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
