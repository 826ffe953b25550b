// Hover help: the table of controls and keys, the resolver's rules as one table, and the
// filter on real pages putting texts into the status line.
#include "mainwindow/helpers/OptionsTestKit.h"

#include "common/Language.h"
#include "controls/my_button.h"
#include "mainwindow/options/HoverHelp.h"
#include "mainwindow/options/OptionsView.h"
#include "mainwindow/options/ServerPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTest>

using namespace HoverHelp;

// Registers Rule with Qt's meta-type system so it can serve as a QTest data column, as
// resolver_data uses it.
Q_DECLARE_METATYPE(HoverHelp::Rule)

class TestHoverHelp : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a control's object name with the key entryFor must give. An index in
    // parentheses is usually appended to the name, so "getip2(1)" gives "getip21". Some controls
    // share one key for every index, as Check_Alpha does, and others map to a key with a different
    // name.
    void keys_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "chkpicsave" << "chkpicsave";
        QTest::newRow("array by index") << "getip2(1)" << "getip21";
        QTest::newRow("listing box") << "highend_txt(4)" << "highend_txt4";
        QTest::newRow("standard box") << "standard_txt(2)" << "standard_txt2";
        QTest::newRow("one text for all") << "Check_Alpha(3)" << "Check_Alpha";
        QTest::newRow("italic") << "font_effect(1)" << "kursiv";
        QTest::newRow("underline") << "font_effect(2)" << "underline";
        QTest::newRow("capture on demand") << "chk_highperfcam" << "highperfcam";
        QTest::newRow("fast camera test") << "fast_Camtest_btn" << "std_Camtest_btn";
        QTest::newRow("second address") << "get_sec_ip" << "btn_getsecip";
        QTest::newRow("restore password") << "txtpass" << "chkmax_password";
        QTest::newRow("options password") << "txtpass2" << "chk_password";
        QTest::newRow("overlay list") << "ov_check_list" << "overlay_list";
        QTest::newRow("port frame") << "ueberschrift3" << "txtport";
    }

    void keys()
    {
        QFETCH(QString, control);
        QFETCH(QString, key);
        // The result is checked for presence before ->key is read, so a control without an entry
        // fails here instead of dereferencing nothing.
        const auto e = entryFor(control);
        QVERIFY(e);
        QCOMPARE(e->key, key);
        // Every key has its text in the shipped language file.
        OptionsFixture fx;
        // qPrintable(key) puts the failing key into the failure message.
        QVERIFY2(!settings().texts.text(QStringLiteral("Help"), key).isEmpty(), qPrintable(key));
    }

    void noEntry()
    {
        // These controls must have no entry at all; QVERIFY2 prints the name of any that has one.
        for (const char *n : {"cbDriver", "rascombo", "Combo_Sprache", "txtpicanz", "txtsavepath", "Frame_Script",
                              "fast_frame", "Frame_Help", "servertab", "txthelp"})
            QVERIFY2(!entryFor(QLatin1String(n)), n);
    }

    // Every row resolves against a 100 by 20 box, with help text "T", count "30" and the given
    // status line. "=" means resolve returns no value and the line stays; any other expected
    // string is the new line text, and "" clears it.
    void resolver_data()
    {
        QTest::addColumn<HoverHelp::Rule>("rule");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("press");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("expected");  // "=" leaves the line unchanged
        using R = HoverHelp::Rule;
        QTest::newRow("inside") << R::Text << 5.0 << 5.0 << false << false << "x" << "T";
        // (100, 20) is the bottom-right corner itself, so the box counts its edges as inside;
        // 100.5 in the next row lies just past the edge and clears the line.
        QTest::newRow("edges are inside") << R::Text << 100.0 << 20.0 << false << false << "x" << "T";
        QTest::newRow("outside clears") << R::Text << 100.5 << 5.0 << false << false << "x" << "";
        // Text ignores a held button, while NoButton yields an empty line while one is held and
        // the text when none is.
        QTest::newRow("held ignored") << R::Text << 5.0 << 5.0 << true << false << "x" << "T";
        QTest::newRow("no button, held") << R::NoButton << 5.0 << 5.0 << true << false << "x" << "";
        QTest::newRow("no button, free") << R::NoButton << 5.0 << 5.0 << false << false << "x" << "T";
        QTest::newRow("frame clears") << R::Clears << 5.0 << 5.0 << false << false << "x" << "";
        QTest::newRow("keep outside, in") << R::KeepOutside << 5.0 << 5.0 << false << false << "x" << "T";
        // KeepOutside gives no value when the pointer is outside (x = -1), so the line stays as it
        // was, where Text would clear it.
        QTest::newRow("keep outside, out") << R::KeepOutside << -1.0 << 5.0 << false << false << "x" << "=";
        // SaveButton leaves the line only when it reads exactly "OK". The next row shows that "ok"
        // does not match. Outside the box the line is cleared even if it reads "OK".
        QTest::newRow("save keeps OK") << R::SaveButton << 5.0 << 5.0 << false << false << "OK" << "=";
        QTest::newRow("save, ok is not OK") << R::SaveButton << 5.0 << 5.0 << false << false << "ok" << "T";
        QTest::newRow("save outside") << R::SaveButton << -5.0 << 5.0 << false << false << "OK" << "";
        // CountText joins the text and the count passed last to resolve with a blank: "T" and "30"
        // give "T 30".
        QTest::newRow("count text") << R::CountText << 5.0 << 5.0 << false << false << "x" << "T 30";
        // Press gives text only when press is set; a plain move returns no value.
        QTest::newRow("press only, move") << R::Press << 5.0 << 5.0 << false << false << "x" << "=";
        QTest::newRow("press only, press") << R::Press << 5.0 << 5.0 << true << true << "x" << "T";
    }

    void resolver()
    {
        QFETCH(HoverHelp::Rule, rule);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, held);
        QFETCH(bool, press);
        QFETCH(QString, status);
        QFETCH(QString, expected);
        // Only the rule matters here. The text is passed in as "T", so no expected output contains
        // the key "k".
        Entry e{rule, QStringLiteral("k"), {}};
        const auto out = resolve(e, QSizeF(100, 20), Pointer{x, y, held, press}, QStringLiteral("T"), status,
                                 QStringLiteral("30"));
        // value_or turns an unexpected empty result into "<unchanged>", so a row that expects text
        // but gets none fails with a readable value.
        if (expected == QLatin1String("="))
            QVERIFY(!out);
        else
            QCOMPARE(out.value_or(QStringLiteral("<unchanged>")), expected);
    }

    // The panel is shown and exposed before any mouseMove, so the pointer events reach widgets
    // that are actually on screen.
    void pointerOverThePages()
    {
        OptionsFixture fx;
        QWidget panel;
        panel.resize(654, 431);
        OptionsView view(settings().model(), OptionsViewHooks{}, &panel);
        // Only slot 2 gets a factory (a ServerPage) and the other four stay empty;
        // pic_menue_Click(2) then brings that page up.
        std::array<OptionsView::PageFactory, 5> pages;
        pages[2] = [](QWidget *parent) { return new ServerPage(settings().model(), ServerPageHooks{}, parent); };
        view.buildPages(pages);
        // attach runs after buildPages, once the pages' controls exist.
        HoverHelp::attach(&view);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        view.pic_menue_Click(2);
        auto *save = view.framemenue()->findChild<QWidget *>(QStringLiteral("chkpicsave"));
        QTest::mouseMove(save, QPoint(20, 5));
        // Hovering sets both the status line and the control's tooltip to the help text for its
        // key.
        QCOMPARE(app().lblmenue.text(), settings().texts.text(QStringLiteral("Help"), QStringLiteral("chkpicsave")));
        QCOMPARE(save->toolTip(), app().lblmenue.text());
        // The frame's free area clears; a box without help leaves the line.
        auto *frame = view.framemenue()->findChild<QGroupBox *>(QStringLiteral("Label13"));
        // The pointer aims 4 pixels inside the group box's lower-right corner, away from its
        // controls; this free area clears the line.
        QTest::mouseMove(frame, QPoint(frame->width() - 4, frame->height() - 4));
        QCOMPARE(app().lblmenue.text(), QString());
        // Seeding "kept" shows that txtsavepath, which noEntry lists as having no help, leaves the
        // text untouched.
        app().lblmenue.setText(QStringLiteral("kept"));
        QTest::mouseMove(view.framemenue()->findChild<QWidget *>(QStringLiteral("txtsavepath")), QPoint(5, 5));
        QCOMPARE(app().lblmenue.text(), QStringLiteral("kept"));
        // The save button leaves its confirmation.
        app().lblmenue.setText(QStringLiteral("OK"));
        // Over the save button, a line reading "OK" stays.
        QTest::mouseMove(view.saveButton(), QPoint(10, 10));
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
    }

    // A language chosen after the pages were made reaches their tooltips too.
    void tooltipsFollowTheLanguage()
    {
        OptionsFixture fx;
        QWidget panel;
        OptionsView view(settings().model(), OptionsViewHooks{}, &panel);
        std::array<OptionsView::PageFactory, 5> pages;
        pages[2] = [](QWidget *parent) { return new ServerPage(settings().model(), ServerPageHooks{}, parent); };
        view.buildPages(pages);
        HoverHelp::attach(&view);
        auto *save = view.framemenue()->findChild<QWidget *>(QStringLiteral("chkpicsave"));
        // attach sets the tooltip directly, so this check needs no shown window and no hover.
        const QString english = save->toolTip();
        QCOMPARE(english, settings().texts.text(QStringLiteral("Help"), QStringLiteral("chkpicsave")));
        // The language changes after attach. The German text must be non-empty and must differ
        // from the first one, so that the final comparison proves the tooltip was replaced.
        app().LanguageName = QStringLiteral("Deutsch");
        LoadLanguage();
        const QString german = settings().texts.text(QStringLiteral("Help"), QStringLiteral("chkpicsave"));
        QVERIFY(!german.isEmpty() && german != english);
        QCOMPARE(save->toolTip(), german);
    }

    // Leaving the options view (its panel hides for the camera view) takes its hover help off
    // the status line; a text someone else put there since stays.
    void leavingTheViewClearsItsHelp_data()
    {
        // An empty laterText means nothing overwrites the help before the hide; cleared says
        // whether hiding must empty the line.
        QTest::addColumn<QString>("laterText");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("help still shown") << QString() << true;
        QTest::newRow("another text since") << "OK" << false;
    }

    void leavingTheViewClearsItsHelp()
    {
        QFETCH(QString, laterText);
        QFETCH(bool, cleared);
        OptionsFixture fx;
        QWidget panel;
        panel.resize(654, 431);
        OptionsView view(settings().model(), OptionsViewHooks{}, &panel);
        std::array<OptionsView::PageFactory, 5> pages;
        pages[2] = [](QWidget *parent) { return new ServerPage(settings().model(), ServerPageHooks{}, parent); };
        view.buildPages(pages);
        HoverHelp::attach(&view);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        view.pic_menue_Click(2);
        QWidget *box = view.framemenue()->findChild<QWidget *>(QStringLiteral("chkpicsave"));
        // The pointer may still stand where an earlier row left it: it moves in from aside.
        QTest::mouseMove(box, QPoint(22, 7));
        QTest::mouseMove(box, QPoint(20, 5));
        const QString help = settings().texts.text(QStringLiteral("Help"), QStringLiteral("chkpicsave"));
        QVERIFY(!help.isEmpty());
        QCOMPARE(app().lblmenue.text(), help);
        // The overwrite happens before the hide, so only a line that still holds this view's help
        // gets cleared.
        if (!laterText.isEmpty())
            app().lblmenue.setText(laterText);
        // Hiding the panel also hides the view it contains.
        panel.hide();
        QCOMPARE(app().lblmenue.text(), cleared ? QString() : laterText);
    }
};

QTEST_MAIN(TestHoverHelp)
#include "tst_hoverhelp.moc"
