// The options view on the real window and the real engine: opening it, the pages, and a change
// made in a page's widget that the save button writes into Webcam.ini.
#include "server/helpers/EngineRig.h"

#include "common/AppPaths.h"
#include "common/OptionsModel.h"
#include "controls/my_button.h"
#include "mainwindow/CapturePreview.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/options/OptionsView.h"
#include "mainwindow/options/HelpPage.h"
#include "mainwindow/options/ScriptsPage.h"
#include "mainwindow/options/ServerPage.h"
#include "platform/speech/Speech.h"
#include "startup/OptionsWiring.h"
#include "startup/ServerWiring.h"
#include "startup/SettingsWiring.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>

class TestOptionsWindow : public QObject {
    Q_OBJECT

    struct Rig {
        EngineRig engine;
        std::unique_ptr<MainWindow> window;
        std::unique_ptr<OptionsWiring> options;

        Rig()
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
            options = std::make_unique<OptionsWiring>(*window, *engine.engine);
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

private slots:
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
