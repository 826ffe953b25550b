// The options view's navigation: the two views, the first and later openings, the page switch
// with its settings question, the wait label, the status text and the preview flag.
#include "mainwindow/helpers/OptionsTestKit.h"

#include "controls/my_button.h"
#include "mainwindow/options/OptionPage.h"
#include "mainwindow/options/OptionsView.h"

#include <QLabel>
#include <QTest>

namespace {
// Records at which page the settings question came.
class PagePrompts : public ScriptedPrompts {
public:
    // The view whose current page is recorded at each question; while it is still null, -2 is
    // recorded instead.
    OptionsView *view = nullptr;
    QList<int> pagesAtQuestion;
    // Notes the page showing when the question comes, then leaves the answer to the scripted
    // prompts, so answers queued by a test are still used in order.
    PromptAnswer ask(const QString &text, PromptButtons buttons, PromptIcon icon, const QString &title) override
    {
        pagesAtQuestion << (view ? view->currentPage() : -2);
        return ScriptedPrompts::ask(text, buttons, icon, title);
    }
};

// Counts the view's pageShown calls, so a test can check that each switch reaches its page exactly
// once.
class CountingPage : public OptionPage {
public:
    using OptionPage::OptionPage;
    int shown = 0;
    void pageShown() override { ++shown; }
};
} // namespace

class TestOptionsView : public QObject {
    Q_OBJECT

    struct Rig {
        OptionsFixture fx;
        QStringList calls;
        // What the password hook answers; a test sets it to false to refuse entry into the options
        // view.
        bool gateOpen = true;
        PagePrompts prompts;
        QWidget panel;
        std::unique_ptr<OptionsView> view;
        // Each slot is filled by its factory when buildPages runs, holding the page the view made
        // for that index.
        std::array<CountingPage *, 5> pages{};

        Rig()
        {
            // The prompts are set on the app before the view exists and cleared again in the
            // destructor, so no later test asks through this rig's prompts.
            app().setPrompts(&prompts);
            OptionsViewHooks h;
            // Each hook appends one line to calls, so tests can compare both the order and the
            // arguments of what the view asked for; a true argument prints as 1.
            h.showViewControls = [this](bool options) { calls << QStringLiteral("view %1").arg(options); };
            h.placeCaptureWindow = [this](bool big) { calls << QStringLiteral("capture %1").arg(big); };
            // The driver check always fails here.
            h.driverOk = [] { return false; };
            h.showStartScreen = [this] { calls << QStringLiteral("start screen"); };
            h.speak = [this](const QString &t) { calls << QStringLiteral("speak ") + t; };
            h.checkOptionsPassword = [this] { return gateOpen; };
            // The panel gets its size before the view is made on it.
            panel.resize(654, 431);
            view = std::make_unique<OptionsView>(settings().model(), h, &panel);
            // Set only after the view exists, so questions asked from then on record real page
            // numbers.
            prompts.view = view.get();
            std::array<OptionsView::PageFactory, 5> f;
            for (int i = 0; i < 5; ++i)
                f[size_t(i)] = [this, i](QWidget *parent) {
                    pages[size_t(i)] = new CountingPage(parent);
                    return pages[size_t(i)];
                };
            view->buildPages(f);
        }
        ~Rig() { app().setPrompts(nullptr); }
    };

private slots:
    // A page chosen before the first opening is replaced by page 0, and the capture window is
    // placed large; every later opening returns to the page last shown.
    void firstOpeningShowsTheCameraPageLaterOnesTheLastPage()
    {
        Rig rig;
        // A page set up before the first opening does not count.
        rig.view->pic_menue_Click(2);
        QCOMPARE(rig.view->currentPage(), 2);
        rig.view->OpenOptionsWithPassword();
        QCOMPARE(rig.view->currentPage(), 0);
        QVERIFY(rig.view->OptionsShownOnce);
        QVERIFY(rig.calls.contains(QStringLiteral("capture 1")));
        rig.view->pic_menue_Click(4);
        // Leaving for the camera view ends with the start screen hook.
        rig.view->camera_Click();
        QCOMPARE(rig.calls.last(), QStringLiteral("start screen"));
        rig.calls.clear();
        // A later opening only asks for the options controls: the capture window is not placed
        // again.
        rig.view->OpenOptionsWithPassword();
        QCOMPARE(rig.view->currentPage(), 4);
        QCOMPARE(rig.calls, QStringList{QStringLiteral("view 1")});
        // Exactly one page frame shows, in the model and as a widget.
        for (int i = 0; i < 5; ++i) {
            // kPageFrames[i] names the model control of page i's frame; only page 4's may be
            // visible.
            QCOMPARE(rig.fx.c(QLatin1String(OptionsView::kPageFrames[size_t(i)])).isVisible(), i == 4);
            QCOMPARE(rig.pages[size_t(i)]->isVisibleTo(rig.view->framemenue()), i == 4);
        }
        QVERIFY(!app().flags.UiBusy);
    }

    void refusedGateLeavesTheViewAlone()
    {
        Rig rig;
        rig.gateOpen = false;
        rig.view->OpenOptionsWithPassword();
        // With the gate closed, neither opening path records any call or marks the view as shown.
        rig.view->options_MouseDown();
        QCOMPARE(rig.calls, QStringList());
        QVERIFY(!rig.view->OptionsShownOnce);
        rig.gateOpen = true;
        rig.view->options_MouseDown();
        QCOMPARE(rig.calls.last(), QStringLiteral("speak Options"));
        rig.view->camera_MouseDown();
        QVERIFY(rig.calls.contains(QStringLiteral("start screen")));
        QCOMPARE(rig.calls.last(), QStringLiteral("speak Camera"));
    }

    // Before MainActivated is set, neither a page switch nor leaving the view asks about changed
    // settings, even with an edited port.
    void questionComesBeforeTheSwitchOnlyAfterActivation()
    {
        Rig rig;
        const QString question = settings().texts.text(QStringLiteral("main"), QStringLiteral("Message1"));
        QVERIFY(!question.isEmpty());
        rig.view->OpenOptionsWithPassword();
        rig.fx.c(QStringLiteral("txtport")).setText(QStringLiteral("4000"));
        rig.view->pic_menue_Click(2);
        rig.view->SetOptionsView(false);
        QCOMPARE(rig.prompts.asked, QStringList());

        app().flags.MainActivated = true;
        // No is queued first, so the switch below answers No.
        rig.prompts.answers << PromptAnswer::No;
        rig.view->pic_menue_Click(4);
        QCOMPARE(rig.prompts.asked, QStringList{question});
        // Asked while the server page still showed; No put the stored port back.
        QCOMPARE(rig.prompts.pagesAtQuestion, QList<int>{2});
        QCOMPARE(rig.fx.c(QStringLiteral("txtport")).text(), QStringLiteral("3080"));
        QCOMPARE(rig.view->currentPage(), 4);

        rig.fx.c(QStringLiteral("txtport")).setText(QStringLiteral("4001"));
        rig.prompts.answers << PromptAnswer::Yes;
        // Yes is queued, so leaving the view saves the edited port.
        rig.view->SetOptionsView(false);
        QCOMPARE(rig.prompts.asked.count(question), 2);
        // The cache is cleared so the read comes from the file itself.
        IniFile::clearCache();
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("ServerPort")),
                 QStringLiteral("4001"));
        // Nothing changed since: no question.
        rig.view->pic_menue_Click(0);
        QCOMPARE(rig.prompts.asked.count(question), 2);
    }

    void pageSwitchEndsWithItsStatusText()
    {
        Rig rig;
        // Every page index from 0 to 4 sets the status line from its own menuecaption text, hides
        // the wait label again and calls pageShown once.
        for (int i = 0; i < 5; ++i) {
            rig.view->pic_menue_Click(i);
            QCOMPARE(app().lblmenue.text(),
                     settings().texts.text(QStringLiteral("pic_menue"), QStringLiteral("menuecaption%1").arg(i)));
            QVERIFY(!rig.view->waitLabel()->isVisibleTo(rig.view.get()));
            QCOMPARE(rig.pages[size_t(i)]->shown, 1);
        }
        // Another index switches nothing and leaves the line.
        app().lblmenue.setText(QStringLiteral("x"));
        // Index 7 is outside the five pages: the view stays on page 4, the last one the loop
        // showed.
        rig.view->pic_menue_Click(7);
        QCOMPARE(rig.view->currentPage(), 4);
        QCOMPARE(app().lblmenue.text(), QStringLiteral("x"));
        QVERIFY(!app().flags.UiBusy);
    }

    void overlayPreviewOnlyInTheOptionsView()
    {
        Rig rig;
        rig.view->OpenOptionsWithPassword();
        rig.view->pic_menue_Click(3);
        QVERIFY(!app().flags.PreviewSuppressed);
        rig.view->SetOptionsView(false);
        QVERIFY(app().flags.PreviewSuppressed);
        rig.view->SetOptionsView(true);
        QVERIFY(!app().flags.PreviewSuppressed);
    }

    // Each row lists the keys a save on that page must write to the [Options] section; the help
    // page, 4, writes none.
    void saveWritesExactlyThePagesKeys_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("server") << 2
                                << QStringList{"Language", "Language_Index", "ServerPort", "usefirstip", "usesecondip",
                                               "manusecondip", "secondip", "SavePicture", "SavePath", "DeletePicture",
                                               "PictureAnzahl", "Movement", "MovementPerCent", "MovementSound",
                                               "highperfcam", "maxpicbuffer", "maxbufferspeed", "minpicbuffer",
                                               "Autostart", "Ministart", "optionpass", "optionpassword", "maxpass",
                                               "maxpassword", "Speaker", "Sollsound", "User_Sound", "User_Tracker",
                                               "piclimit", "piclimitcount", "plfegeconnect", "reconnection",
                                               "rasconnection", "schowerr_var"};
        QTest::newRow("camera") << 0
                                << QStringList{"Cam_Driver_Index", "Framerate", "Preview", "StretchPreview", "AutoCenter"};
        QTest::newRow("help page writes nothing") << 4 << QStringList();
    }

    void saveWritesExactlyThePagesKeys()
    {
        QFETCH(int, page);
        QFETCH(QStringList, keys);
        Rig rig;
        rig.view->OpenOptionsWithPassword();
        rig.view->pic_menue_Click(page);
        app().flags.MainActivated = true;
        // A file with one foreign key only: whatever the save adds is its own.
        QFile f(app().IniFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Other]\r\nkept=1\r\n");
        f.close();
        IniFile::clearCache();
        rig.view->cmd_save_Click();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList written;
        QString section;
        // A header line sets the current section; each key=value line outside [Other] is recorded
        // as section plus key, such as "[Options]ServerPort".
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QString l = QString::fromUtf8(line).trimmed();
            if (l.startsWith(u'['))
                section = l;
            else if (l.contains(u'=') && section != QStringLiteral("[Other]"))
                written << section + l.section(u'=', 0, 0);
        }
        QStringList expected;
        for (const QString &k : keys)
            expected << QStringLiteral("[Options]") + k;
        // Both lists are sorted so only the set of keys is compared, not the order of writing.
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);
    }

    void saveButtonSavesTheShowingPage()
    {
        Rig rig;
        rig.view->OpenOptionsWithPassword();
        rig.view->pic_menue_Click(2);
        app().flags.MainActivated = true;
        rig.fx.c(QStringLiteral("txtport")).setText(QStringLiteral("5050"));
        // Framerate belongs to the camera page, which is not showing, so its 7 must not reach the
        // file; the read below still finds 5.
        rig.fx.c(QStringLiteral("Slider_Framerate")).setValue(7);  // the camera page does not show
        // A real click at (10, 10) inside the save button, not a direct handler call.
        QTest::mouseClick(rig.view->saveButton(), Qt::LeftButton, {}, QPoint(10, 10));
        IniFile::clearCache();
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("ServerPort")),
                 QStringLiteral("5050"));
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("Framerate")), QStringLiteral("5"));
        // A successful save leaves OK in the status line.
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
    }
};

QTEST_MAIN(TestOptionsView)
#include "tst_optionsview.moc"
