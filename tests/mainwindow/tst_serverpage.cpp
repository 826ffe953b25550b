// The server page's widgets on the options model: every enabling rule driven by clicks on the
// boxes, the picture-count filter, bindings both ways, the tabs, the buffer defaults, the
// slider label colours, the speech rule and the picture viewer button.
#include "mainwindow/helpers/OptionsTestKit.h"

#include "common/Ini.h"
#include "common/Language.h"
#include "common/PasswordHash.h"
#include "controls/DMSlider.h"
#include "controls/my_Combo.h"
#include "controls/my_button.h"
#include "mainwindow/options/ServerPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>

// Every slot builds its own Rig, so each test starts from a fresh page, fixture and call record;
// no state is carried from one slot to the next.
class TestServerPage : public QObject {
    Q_OBJECT

    struct Rig {
        // The fixture behind the page: c(name) gives the model control bound to the widget of the
        // same object name, and prompts() holds the questions the code asked.
        OptionsFixture fx;
        // Each hook the page calls appends its text here, so a test can compare the exact outside
        // actions and their order: "DnsCheck", "get_sec_ip", "browse <title>" or "<program>
        // <argument>".
        QStringList calls;
        // The answer of the isOnline hook; false keeps the first tab from running any address
        // lookup until a test sets it.
        bool online = false;
        // The answer of the speechAvailable hook; true keeps the speech boxes reachable unless a
        // test turns it off before pageShown().
        bool speech = true;
        // Declared after the members the hooks read, so the page is destroyed before them and no
        // hook can reach a dead member while the page is torn down.
        std::unique_ptr<ServerPage> page;
        Rig()
        {
            // All hooks capture this and write to the rig, so no network, dialog or process is
            // touched.
            ServerPageHooks h;
            h.isOnline = [this] { return online; };
            h.dnsCheck = [this] { calls << QStringLiteral("DnsCheck"); };
            h.getSecondIp = [this] { calls << QStringLiteral("get_sec_ip"); };
            h.speechAvailable = [this] { return speech; };
            // Records only the dialog title and hands back an empty string.
            h.browseFolder = [this](const QString &title, const QString &) {
                calls << QStringLiteral("browse ") + title;
                return QString();
            };
            // Program and argument are joined with one space, so viewerOpensTheStoredFolder can
            // compare "<AppPath>/Imagoria <SavePath>" as one string; true reports a started
            // program.
            h.startProgram = [this](const QString &program, const QString &arg) {
                calls << program + u' ' + arg;
                return true;
            };
            // An empty yield keeps every step synchronous inside the test.
            h.yield = [] {};
            // The page is made only after every hook is set, on the shared settings model that the
            // fixture prepared.
            page = std::make_unique<ServerPage>(settings().model(), h);
            // A fixed size and a shown window make isVisible, isVisibleTo and the geometry checks
            // in captionsFit reflect a laid-out page.
            page->resize(636, 262);
            page->show();
        }
        // A missing name ends the whole run with qFatal instead of handing back null for a later
        // crash.
        QWidget *w(const QString &name) const
        {
            QWidget *found = page->findChild<QWidget *>(name);
            if (!found)
                qFatal("no widget %s", qPrintable(name));
            return found;
        }
        // Clicks a button the way a user would; a button hidden by the current tab is skipped
        // without a failure, so callers must switch to its tab first or the click is lost.
        void click(const QString &name) const
        {
            // A widget that is no button gives null here; the QVERIFY then fails and returns from
            // click only, with the failure recorded for the test.
            auto *box = qobject_cast<QAbstractButton *>(w(name));
            QVERIFY(box);
            if (!box->isVisibleTo(page.get()))
                return;
            // The point sits 6 pixels from the left edge at half the height.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }
        // Assumes the named widget is a button; any other widget would give a null cast.
        bool ticked(const QString &name) const { return qobject_cast<QAbstractButton *>(w(name))->isChecked(); }
    };

private slots:
    // Each row gives the boxes to tick first, the master box, and the widgets that must be enabled
    // exactly while the master is ticked; "restore password", for example, needs chkStart and
    // chkStart_minimiert ticked before chkmax_pass is reachable.
    void enablingRules_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QStringList>("dependents");
        auto row = [](const char *name, QStringList before, const char *master, QStringList dependents) {
            QTest::newRow(name) << before << QString::fromLatin1(master) << dependents;
        };
        row("keep connection", {}, "asFlatCheck1", {"einwahl"});
        row("redial", {"asFlatCheck1"}, "einwahl", {"rascombo"});
        row("options password", {}, "chk_pass", {"txtpass2"});
        row("start", {}, "chkStart", {"chkStart_minimiert"});
        row("start minimised", {"chkStart"}, "chkStart_minimiert", {"chkmax_pass"});
        row("restore password", {"chkStart", "chkStart_minimiert"}, "chkmax_pass", {"txtpass"});
        row("speech", {}, "speakcheck", {"cmb_speakengines"});
        row("viewer after pictures", {}, "piclimit", {"piclimitcount"});
        // Here "get_sec_ip" is a widget name, not the text of the hook call.
        row("second address", {}, "chksecondip", {"txtip", "getip2(0)", "getip2(1)", "get_sec_ip"});
        // chkpicsave is ticked first because without it chkverzclear itself is disabled.
        row("keep at most", {"chkpicsave"}, "chkverzclear", {"txtpicanz"});
        row("only on motion", {"chkpicsave"}, "chkbewegung", {"chksound"});
        // The widest rule: six widgets follow the saving box.
        row("save pictures", {}, "chkpicsave",
            {"txtsavepath", "chkverzclear", "txtpicanz", "chkbewegung", "Slider_Pic_Bewegung", "Slider_value_Pic_Bewegung"});
    }

    // Ticks the prerequisites, checks that the dependents are off, then ticks and unticks the
    // master and checks that they follow both times.
    void enablingRules()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, master);
        QFETCH(QStringList, dependents);
        Rig rig;
        for (const QString &b : before) {
            // Tab 1 shows the options frame and tab 2 the advanced frame; choosing the tab that
            // holds the box keeps click from skipping it as hidden.
            rig.page->servertab_Click(rig.page->optionsFrame()->isAncestorOf(rig.w(b)) ? 1 : 2);
            rig.click(b);
            // A prerequisite that failed to tick would leave the master disabled and make the
            // later checks meaningless.
            QVERIFY2(rig.ticked(b), qPrintable(b));
        }
        // The master gets the same tab choice as the prerequisites.
        rig.page->servertab_Click(rig.page->optionsFrame()->isAncestorOf(rig.w(master)) ? 1 : 2);
        // A master that an earlier rule ticked starts unticked.
        if (rig.ticked(master))
            rig.click(master);
        QVERIFY(!rig.ticked(master));
        for (const QString &d : dependents)
            QVERIFY2(!rig.w(d)->isEnabled(), qPrintable(d));
        rig.click(master);
        QVERIFY(rig.ticked(master));
        // A ticked box is stored in the model as 1.
        QCOMPARE(rig.fx.c(master).intValue(), 1);
        for (const QString &d : dependents)
            QVERIFY2(rig.w(d)->isEnabled(), qPrintable(d + QStringLiteral(" after ticking")));
        rig.click(master);
        for (const QString &d : dependents)
            QVERIFY2(!rig.w(d)->isEnabled(), qPrintable(d + QStringLiteral(" after unticking")));
        // No click handler may leave the busy flag set behind it.
        QVERIFY(!app().flags.UiBusy);
    }

    // Ticks the chain chkStart, chkStart_minimiert, chkmax_pass on tab 2, then unticks only the
    // head: both boxes below it must untick and disable, txtpass must disable, and the fixture's
    // autostart must follow chkStart.
    void unstartingCascades()
    {
        Rig rig;
        rig.page->servertab_Click(2);
        for (const char *b : {"chkStart", "chkStart_minimiert", "chkmax_pass"})
            rig.click(QLatin1String(b));
        QVERIFY(rig.w(QStringLiteral("txtpass"))->isEnabled());
        QVERIFY(rig.fx.autostart);
        rig.click(QStringLiteral("chkStart"));
        QVERIFY(!rig.fx.autostart);
        for (const char *b : {"chkStart_minimiert", "chkmax_pass"}) {
            QVERIFY(!rig.ticked(QLatin1String(b)));
            QVERIFY(!rig.w(QLatin1String(b))->isEnabled());
        }
        QVERIFY(!rig.w(QStringLiteral("txtpass"))->isEnabled());
    }

    // Ticking chkpicsave also ticks chkverzclear, which was disabled; after chkverzclear is
    // unticked by hand, unticking chkpicsave leaves it unticked and disables chksound through the
    // chain below chkbewegung.
    void savingTickKeepsCountWhenEnabled()
    {
        Rig rig;
        rig.click(QStringLiteral("chkpicsave"));
        QVERIFY(rig.ticked(QStringLiteral("chkverzclear")));  // was disabled: ticked with it
        rig.click(QStringLiteral("chkverzclear"));
        rig.click(QStringLiteral("chkpicsave"));
        QVERIFY(!rig.ticked(QStringLiteral("chkverzclear")));
        QVERIFY(!rig.w(QStringLiteral("chksound"))->isEnabled());
    }

    // Typed keys against the text shown: in "12.5" the dot is dropped, giving "125"; in "3a" the
    // letter is refused and "3" stays.
    void pictureCountFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dot disappears") << "12.5" << "125";
        QTest::newRow("letter restores") << "3a" << "3";
        QTest::newRow("plain") << "40" << "40";
    }

    void pictureCountFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Rig rig;
        // txtpicanz is reachable only while saving is ticked.
        rig.click(QStringLiteral("chkpicsave"));
        auto *box = qobject_cast<QLineEdit *>(rig.w(QStringLiteral("txtpicanz")));
        // Deleting the whole text leaves "0" selected, so the typed keys replace it; "40" then
        // shows as "40", not "040".
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QStringLiteral("0"));
        QCOMPARE(box->selectedText(), QStringLiteral("0"));
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), shown);
        // The filtered text, not the typed one, reaches the model.
        QCOMPARE(rig.fx.c(QStringLiteral("txtpicanz")).text(), shown);
    }

    void bindsBothWays()
    {
        Rig rig;
        // Model to widget: text and slider value written in the model show in the widgets.
        rig.fx.c(QStringLiteral("txtport")).setText(QStringLiteral("8080"));
        QCOMPARE(qobject_cast<QLineEdit *>(rig.w(QStringLiteral("txtport")))->text(), QStringLiteral("8080"));
        rig.fx.c(QStringLiteral("Slider_Pic_Puffer")).setValue(20);
        QCOMPARE(qobject_cast<DMSlider *>(rig.w(QStringLiteral("Slider_Pic_Puffer")))->Value(), 20.0);
        // A model value of 0 unticks the bound box.
        rig.fx.c(QStringLiteral("schowerr")).setValue(0);
        QVERIFY(!rig.ticked(QStringLiteral("schowerr")));
        // The slider caption follows the value.
        QVERIFY(qobject_cast<QLabel *>(rig.w(QStringLiteral("slider_value_pics")))->text().endsWith(QStringLiteral(" 20")));
        // Widget to model: a value set on the slider reaches its model control.
        qobject_cast<DMSlider *>(rig.w(QStringLiteral("Slider_Max_Puffer")))->setValue(1500);
        QCOMPARE(rig.fx.c(QStringLiteral("Slider_Max_Puffer")).value(), 1500.0);
        // Both password boxes mask what is typed.
        for (const char *name : {"txtpass", "txtpass2"})
            QCOMPARE(qobject_cast<QLineEdit *>(rig.w(QLatin1String(name)))->echoMode(), QLineEdit::Password);
    }

    // With a hash in the model the box shows nothing and the placeholder "(unchanged)"; typed text
    // replaces the hash in the model, erasing it all brings the hash back, and a plain value from
    // the model shows as it is with no placeholder.
    void storedHashIsNeverShown()
    {
        Rig rig;
        rig.page->servertab_Click(2);
        rig.click(QStringLiteral("chk_pass"));
        const QString hash = PasswordHash::make(QStringLiteral("pw"), 1000);
        rig.fx.c(QStringLiteral("txtpass2")).setText(hash);
        auto *box = qobject_cast<QLineEdit *>(rig.w(QStringLiteral("txtpass2")));
        QCOMPARE(box->text(), QString());
        QCOMPARE(box->placeholderText(), QStringLiteral("(unchanged)"));
        QTest::keyClicks(box, QStringLiteral("ab"));
        // The two typed letters reach the model as plain text.
        QCOMPARE(rig.fx.c(QStringLiteral("txtpass2")).text(), QStringLiteral("ab"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        // An empty box keeps what is stored.
        QCOMPARE(rig.fx.c(QStringLiteral("txtpass2")).text(), hash);
        QCOMPARE(box->placeholderText(), QStringLiteral("(unchanged)"));
        // A plain value is no hash, so it is shown and the placeholder is cleared.
        rig.fx.c(QStringLiteral("txtpass2")).setText(QStringLiteral("plain"));
        QCOMPARE(box->text(), QStringLiteral("plain"));
        QCOMPARE(box->placeholderText(), QString());
    }

    // The word in a box that stands for a stored password follows a language switch, both
    // ways, without a new start.
    void unchangedFollowsTheLanguage()
    {
        Rig rig;
        rig.page->servertab_Click(2);
        rig.click(QStringLiteral("chk_pass"));
        rig.fx.c(QStringLiteral("txtpass2")).setText(PasswordHash::make(QStringLiteral("pw"), 1000));
        auto *box = qobject_cast<QLineEdit *>(rig.w(QStringLiteral("txtpass2")));
        QCOMPARE(box->placeholderText(), QStringLiteral("(unchanged)"));
        // The language is switched through LanguageName and LoadLanguage while the page stays
        // open.
        app().LanguageName = QStringLiteral("Deutsch");
        LoadLanguage();
        QCOMPARE(box->placeholderText(), QStringLiteral("(unver\u00e4ndert)"));
        app().LanguageName = QStringLiteral("English");
        LoadLanguage();
        QCOMPARE(box->placeholderText(), QStringLiteral("(unchanged)"));
        // A box that holds no stored password stays without the word.
        auto *other = qobject_cast<QLineEdit *>(rig.w(QStringLiteral("txtpass")));
        QCOMPARE(other->placeholderText(), QString());
    }

    // The whole road of a gate password through the page: typed in the box, saved as its hash,
    // shown again as an empty box marked "(unchanged)"; typing and erasing again changes nothing,
    // neither for the change check nor in the file.
    void typedPasswordIsSavedAsHash()
    {
        Rig rig;
        rig.page->servertab_Click(2);
        rig.click(QStringLiteral("chk_pass"));
        auto *box = qobject_cast<QLineEdit *>(rig.w(QStringLiteral("txtpass2")));
        QTest::keyClicks(box, QStringLiteral("Typed pw"));
        // Writes the settings file, turning the typed text into its hash.
        SaveSettings(true);
        // Reads Options/optionpassword fresh from the file at each call, so the two saves can be
        // compared.
        const auto stored = [] {
            return IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("optionpassword"));
        };
        const QString hash = stored();
        // The stored value is shown in the failure message.
        QVERIFY2(PasswordHash::isHash(hash), qPrintable(hash));
        QVERIFY(PasswordHash::verify(hash, QStringLiteral("Typed pw")));
        // After the save the box is empty again, and the stored hash stands behind it.
        QCOMPARE(box->text(), QString());
        QCOMPARE(box->placeholderText(), QStringLiteral("(unchanged)"));

        // Typing "x" and erasing it leaves the box empty, which keeps the stored hash in the
        // model.
        QTest::keyClicks(box, QStringLiteral("x"));
        QTest::keyClick(box, Qt::Key_Backspace);
        // The change check must find nothing to ask about.
        CheckSettingsChanged();
        QCOMPARE(rig.fx.prompts().asked, QStringList());
        SaveSettings(true);
        // The second save writes the very same hash, not a new one.
        QCOMPARE(stored(), hash);
    }

    // cmd_default sets the buffers to 5, 1000 and 100 and unticks chk_highperfcam; the second
    // round presses it on values that are already the defaults and must give the same result.
    void bufferDefaults()
    {
        Rig rig;
        rig.fx.c(QStringLiteral("Slider_Pic_Puffer")).setValue(40);
        // chk_highperfcam is ticked through the model so the reset has something to untick.
        rig.fx.c(QStringLiteral("chk_highperfcam")).setValue(1);
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(rig.w(QStringLiteral("cmd_default")), Qt::LeftButton, {}, QPoint(10, 10));
            QCOMPARE(rig.fx.c(QStringLiteral("Slider_Pic_Puffer")).value(), 5.0);
            QCOMPARE(rig.fx.c(QStringLiteral("Slider_Max_Puffer")).value(), 1000.0);
            QCOMPARE(rig.fx.c(QStringLiteral("Slider_Min_Puffer")).value(), 100.0);
            QVERIFY(!rig.ticked(QStringLiteral("chk_highperfcam")));
        }
    }

    // While the mouse is down on the minimum slider its label's style holds red (#FF0000); after
    // release it holds white (#FFFFFF).
    void sliderLabelColours()
    {
        Rig rig;
        auto *slider = rig.w(QStringLiteral("Slider_Min_Puffer"));
        auto *label = qobject_cast<QLabel *>(rig.w(QStringLiteral("slider_value_min")));
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(label->styleSheet().contains(QStringLiteral("#FF0000")));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(label->styleSheet().contains(QStringLiteral("#FFFFFF")));
    }

    // Tab 1 runs DnsCheck only while isOnline says true, and adds get_sec_ip while chksecondip is
    // ticked; offline it calls nothing.
    void firstTabLooksAddressesUpOnlyOnLine()
    {
        Rig rig;
        rig.page->servertab_Click(1);
        QCOMPARE(rig.calls, QStringList());
        QVERIFY(rig.page->optionsFrame()->isVisible());
        rig.online = true;
        rig.page->servertab_Click(2);
        QVERIFY(rig.page->advancedFrame()->isVisible());
        QVERIFY(!rig.page->optionsFrame()->isVisible());
        rig.page->servertab_Click(1);
        QCOMPARE(rig.calls, QStringList{QStringLiteral("DnsCheck")});
        rig.fx.c(QStringLiteral("chksecondip")).setValue(1);
        // Clearing the record makes the next comparison count only the following visit.
        rig.calls.clear();
        rig.page->servertab_Click(1);
        QCOMPARE(rig.calls, (QStringList{QStringLiteral("DnsCheck"), QStringLiteral("get_sec_ip")}));
        // Reopening the page keeps the advanced tab.
        rig.page->servertab_Click(2);
        // servertab_Click(2) selects index 1, and pageShown must keep that tab instead of going
        // back to the first.
        rig.page->pageShown();
        QCOMPARE(rig.page->servertab()->currentIndex(), 1);
        QVERIFY(rig.page->advancedFrame()->isVisible());
    }

    // The list txtip1 starts with its first row ticked; clicking the second row must move the
    // tick, so only one row stays ticked in the model and in the widget.
    void addressListKeepsOneTick()
    {
        Rig rig;
        OptionControl &list = rig.fx.c(QStringLiteral("txtip1"));
        list.clear();
        // true adds the row ticked.
        list.addItem(QStringLiteral("10.0.0.1"), true);
        list.addItem(QStringLiteral("10.0.0.2"));
        auto *widget = qobject_cast<QListWidget *>(rig.w(QStringLiteral("txtip1")));
        QCOMPARE(widget->count(), 2);
        const QRect second = widget->visualItemRect(widget->item(1));
        // The click goes to the viewport at the centre of the second row's rectangle, in viewport
        // coordinates.
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(!list.isTicked(0));
        QVERIFY(list.isTicked(1));
        QCOMPARE(widget->item(1)->checkState(), Qt::Checked);
    }

    // Without speech both controls are out of reach; the stored switch stays as it is, so
    // opening the page is no change.
    void speechRuleOnOpening()
    {
        Rig rig;
        rig.fx.c(QStringLiteral("speakcheck")).setValue(1);
        // The mirror is set to the same stored value, so reading the page on opening finds no
        // difference.
        settings().mirror.SpeechOn = 1;
        rig.speech = false;
        rig.page->pageShown();
        // The stored switch keeps 1 while both controls are disabled.
        QCOMPARE(rig.fx.c(QStringLiteral("speakcheck")).intValue(), 1);
        QVERIFY(!rig.w(QStringLiteral("speakcheck"))->isEnabled());
        QVERIFY(!rig.w(QStringLiteral("cmb_speakengines"))->isEnabled());
    }

    // The captions of both language files fit their boxes, and the picture count's box stands
    // clear of its check box.
    void captionsFit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Deutsch") << "Deutsch";
    }

    void captionsFit()
    {
        QFETCH(QString, language);
        Rig rig;
        // J9_SOURCE_DIR must be given at build time; each language's file is read from the source
        // tree.
        const QString file = QStringLiteral(J9_SOURCE_DIR "/data/Language/") + language + QStringLiteral("/language.ini");
        // Keys come from the file's "generally" section; the key chkpiclimit belongs to the widget
        // piclimit, every other key names its own widget.
        for (const char *key : {"chkpiclimit", "chk_pass", "chkmax_pass", "chkStart", "chkStart_minimiert", "speakcheck"}) {
            const QString control = QLatin1String(key) == QLatin1String("chkpiclimit") ? QStringLiteral("piclimit")
                                                                                         : QLatin1String(key);
            settings().model().c(control).setCaption(ReadIni(file, QStringLiteral("generally"), QLatin1String(key)));
        }
        QStringList cut;
        // A box whose size hint is wider than its actual width cuts its caption; their texts are
        // collected for the failure message.
        for (QCheckBox *box : rig.page->findChildren<QCheckBox *>())
            if (box->sizeHint().width() > box->width())
                cut << box->text();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        const QWidget *count = rig.w(QStringLiteral("piclimitcount"));
        QVERIFY(!count->geometry().intersects(rig.w(QStringLiteral("piclimit"))->geometry()));
        // The count box must also lie whole inside its parent.
        QVERIFY(count->parentWidget()->rect().contains(count->geometry()));
    }

    void viewerOpensTheStoredFolder()
    {
        Rig rig;
        // With no viewer file in AppPath, one question is asked and no program starts.
        rig.page->cmd_vorschau_Click();
        QCOMPARE(rig.fx.prompts().asked.size(), 1);  // no viewer in the folder
        // An empty file named Imagoria in AppPath is enough for the viewer to be found.
        QFile viewer(app().AppPath + QStringLiteral("/Imagoria"));
        QVERIFY(viewer.open(QIODevice::WriteOnly));
        viewer.close();
        // A path that is only in the model must not be used: the argument is the stored SavePath
        // from the mirror.
        rig.fx.c(QStringLiteral("txtsavepath")).setText(QStringLiteral("/not/saved"));
        rig.page->cmd_vorschau_Click();
        QCOMPARE(rig.calls.last(), app().AppPath + QStringLiteral("/Imagoria ") + settings().mirror.SavePath);
    }

    // Emptying the folder box keeps the program's own picture folder, the status line says so,
    // and the save stores that folder: never the file system's root.
    void emptiedFolderBoxKeepsTheDefaultFolder()
    {
        Rig rig;
        rig.click(QStringLiteral("chkpicsave"));
        auto *box = qobject_cast<QLineEdit *>(rig.w(QStringLiteral("txtsavepath")));
        QVERIFY(box && box->isEnabled());
        box->setText(QStringLiteral("/srv/webcam"));
        box->selectAll();
        // Backspace on the whole selection empties the box, which refills with AppPath followed by
        // "/my picture/".
        QTest::keyClick(box, Qt::Key_Backspace);
        const QString folder = app().AppPath + QStringLiteral("/my picture/");
        QCOMPARE(box->text(), folder);
        QCOMPARE(rig.fx.c(QStringLiteral("txtsavepath")).text(), folder);
        QCOMPARE(app().lblmenue.text(),
                 settings().texts.text(QStringLiteral("main"), QStringLiteral("SavePathDefault")) + u' ' + folder);
        // SaveSettings reports success, and the file then holds the default folder.
        QVERIFY(SaveSettings(true));
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("SavePath")), folder);
    }

    // The voice list opens whole on the advanced tab: every row it shows lies in front of the
    // boxes around it, none cut off by its group.
    void voiceListOpensWhole()
    {
        // Six voices are loaded, more than the five rows the open list must show whole.
        Rig rig;
        OptionControl &voices = rig.fx.c(QStringLiteral("cmb_speakengines"));
        voices.clear();
        for (const char *voice : {"German", "English (Great Britain)", "English (America)", "English (Scotland)",
                                  "English (Caribbean)", "English (Lancaster)"})
            voices.addItem(QLatin1String(voice));
        // speakcheck is ticked so the combo box is enabled; speech is available by default in the
        // rig.
        rig.fx.c(QStringLiteral("speakcheck")).setValue(1);
        rig.page->servertab_Click(2);
        auto *combo = rig.page->findChild<my_Combo *>(QStringLiteral("cmb_speakengines"));
        QVERIFY(combo && combo->isEnabled());
        // A click near the corner of the drop button opens the list.
        QTest::mouseClick(combo->dropButton(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(combo->isListOpen());
        QListWidget *list = combo->listBox();
        QWidget *tab = combo->parentWidget();
        int shown = 0;
        for (int row = 0; row < list->count(); ++row) {
            const QRect r = list->visualItemRect(list->item(row));
            // Rows scrolled out of the viewport are not counted.
            if (!list->viewport()->rect().contains(r))
                continue;
            ++shown;
            // Each shown row's centre is mapped into the tab; childAt must find the list's
            // viewport there, so no neighbouring box covers it and the tab does not clip it.
            const QPoint at = list->viewport()->mapTo(tab, r.center());
            QVERIFY2(tab->rect().contains(at), qPrintable(QString::number(row)));
            QCOMPARE(tab->childAt(at), list->viewport());
        }
        // At least five rows must show, or the list opened too short.
        QVERIFY2(shown >= 5, qPrintable(QString::number(shown)));
        // A picture for a look by eye when J9_SHOTS names a folder.
        if (const QString folder = qEnvironmentVariable("J9_SHOTS"); !folder.isEmpty())
            rig.page->grab().save(folder + QStringLiteral("/voice-list-open.png"));
    }
};

QTEST_MAIN(TestServerPage)
#include "tst_serverpage.moc"
