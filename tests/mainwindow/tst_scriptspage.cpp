// The scripts page: the tab chosen on opening, the tabs following their frames in the model,
// the boxes bound both ways, the masked passwords, and the buttons handing their boxes on.
#include "mainwindow/helpers/OptionsTestKit.h"

#include "controls/my_button.h"
#include "mainwindow/options/ScriptsPage.h"
#include "publish/Publisher.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

// Each slot builds its own Rig, so every test starts with a fresh fixture, page and call record.
class TestScriptsPage : public QObject {
    Q_OBJECT

    struct Rig {
        OptionsFixture fx;
        // The hooks append one line per call here, and the tests check the last line or the whole
        // list.
        QStringList calls;
        std::unique_ptr<ScriptsPage> page;
        Rig()
        {
            ScriptsPageHooks h;
            // As the listing page does: the chosen tab's frame and active box show.
            h.scripttab_Click = [this](int tab) {
                calls << QStringLiteral("tab %1").arg(tab);
                const char *frames[] = {"fast_frame", "standard_frame", "highend_frame"};
                for (int i = 0; i < 3; ++i)
                    settings().model().c(QLatin1String(frames[i])).setVisible(i == tab - 1);
            };
            h.high_default_btn_Click = [this](int i) { calls << QStringLiteral("default %1").arg(i); };
            h.fast_vorschau_btn_Click = [this](const QString &box) { calls << QStringLiteral("fast preview ") + box; };
            h.std_vorschau_btn_Click = [this](const StandardScriptInputs &in) {
                calls << QStringLiteral("std preview %1 %2 %3").arg(in.ftpServer, in.ftpUser, in.pageTemplate);
            };
            h.standard_txtbtn_ButtonClick = [this](int index, const QString &text) {
                calls << QStringLiteral("choose %1 ").arg(index) + text;
                // The page writes this returned path into standard_txtbtn(0), as boxesAndButtons
                // checks.
                return QStringLiteral("/chosen.html");
            };
            page = std::make_unique<ScriptsPage>(settings().model(), h);
            page->resize(636, 262);
            // A widget that was never shown reports isVisible false, so the visibility checks need
            // the shown page.
            page->show();
        }
        // The lookup is by object name and type; it returns null when no child matches.
        template <typename T = QWidget> T *w(const QString &name) const { return page->findChild<T *>(name); }
    };

private slots:
    void tabOnOpening_data()
    {
        QTest::addColumn<int>("fast");
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("listing");
        QTest::addColumn<int>("tab");
        // From the rows: with none active the earlier tab 2 stays; fast wins over listing;
        // standard wins over listing; listing alone gives tab 3.
        QTest::newRow("none keeps the tab") << 0 << 0 << 0 << 2;
        QTest::newRow("fast and listing") << 1 << 0 << 1 << 1;
        QTest::newRow("standard") << 0 << 1 << 1 << 2;
        QTest::newRow("listing") << 0 << 0 << 1 << 3;
    }

    void tabOnOpening()
    {
        QFETCH(int, fast);
        QFETCH(int, standard);
        QFETCH(int, listing);
        QFETCH(int, tab);
        Rig rig;
        // Tab 2 is chosen before pageShown, so the "none" row can show the earlier choice is kept.
        rig.page->selectTab(2);
        SettingsMirror &m = settings().mirror;
        m.FastActive = fast;
        m.StandardActive = standard;
        m.ListingActive = listing;
        rig.page->pageShown();
        // currentIndex counts from 0 and the tab column from 1.
        QCOMPARE(rig.page->scripttab()->currentIndex(), tab - 1);
        QVERIFY(rig.w(QLatin1String(tab == 1 ? "fast_frame" : tab == 2 ? "standard_frame" : "highend_frame"))->isVisible());
    }

    void tabClickRunsTheListingHandler()
    {
        Rig rig;
        // Index 2 is the third tab, so the handler receives 3.
        emit rig.page->scripttab()->tabBarClicked(2);
        QCOMPARE(rig.calls, QStringList{QStringLiteral("tab 3")});
        QVERIFY(rig.w(QStringLiteral("highend_frame"))->isVisible());
        QVERIFY(!rig.w(QStringLiteral("fast_frame"))->isVisible());
    }

    void boxesAndButtons()
    {
        Rig rig;
        // Tab 2 shows the standard frame, whose boxes take the key clicks below.
        rig.page->selectTab(2);
        auto *server = rig.w<QLineEdit>(QStringLiteral("standard_txt(0)"));
        // Selecting all makes the typed text replace whatever the box held.
        server->selectAll();
        QTest::keyClicks(server, QStringLiteral("ftp.test"));
        QCOMPARE(rig.fx.c(QStringLiteral("standard_txt(0)")).text(), QStringLiteral("ftp.test"));
        // The binding also runs from model to box: a text set in the model shows in the box.
        rig.fx.c(QStringLiteral("standard_txt(2)")).setText(QStringLiteral("me"));
        QCOMPARE(rig.w<QLineEdit>(QStringLiteral("standard_txt(2)"))->text(), QStringLiteral("me"));
        for (const char *name : {"standard_txt(3)", "highend_txt(1)"})
            QCOMPARE(rig.w<QLineEdit>(QLatin1String(name))->echoMode(), QLineEdit::Password);
        QTest::mouseClick(rig.w(QStringLiteral("std_vorschau_btn")), Qt::LeftButton, {}, QPoint(10, 10));
        // The preview gets the server from box 0, the user from box 2 and the template from
        // standard_txtbtn(0) in the model.
        QCOMPARE(rig.calls.last(), QStringLiteral("std preview ftp.test me ") + rig.fx.c(QStringLiteral("standard_txtbtn(0)")).text());
        QTest::mouseClick(rig.w(QStringLiteral("standard_txtbtn(0)_button")), Qt::LeftButton);
        QCOMPARE(rig.fx.c(QStringLiteral("standard_txtbtn(0)")).text(), QStringLiteral("/chosen.html"));
        QTest::mouseClick(rig.w(QStringLiteral("high_default_btn(2)")), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(rig.calls.last(), QStringLiteral("default 2"));
        rig.page->selectTab(1);
        QTest::mouseClick(rig.w(QStringLiteral("fast_vorschau_btn")), Qt::LeftButton, {}, QPoint(10, 10));
        // The fast preview passes the text of standard_txtbtn(2), not a box of the fast frame.
        QCOMPARE(rig.calls.last(), QStringLiteral("fast preview ") + rig.fx.c(QStringLiteral("standard_txtbtn(2)")).text());
    }

    void accountBoxesShowTheirColour()
    {
        Rig rig;
        rig.fx.c(QStringLiteral("highend_txt(0)")).setFillColor(0xC0FFC0);
        // The colour 0xC0FFC0 is expected in the style sheet as lower-case "#c0ffc0".
        QVERIFY(rig.w<QLineEdit>(QStringLiteral("highend_txt(0)"))->styleSheet().contains(QStringLiteral("#c0ffc0")));
    }

    void onlyTheChosenTabsActiveBoxShows()
    {
        Rig rig;
        for (int tab : {0, 1, 2, 3}) {
            if (tab > 0)
                rig.page->selectTab(tab);
            // Tab 0 makes no selectTab call, which checks the page as it opens.
            const int shown = tab == 0 ? 1 : tab;  // before any choice the fast tab shows
            const char *boxes[] = {"fast_scriptactiv_chk", "standard_scriptactiv_chk", "high_scriptactiv_chk"};
            for (int i = 0; i < 3; ++i)
                QCOMPARE(rig.w(QLatin1String(boxes[i]))->isVisible(), i == shown - 1);
        }
    }
};

QTEST_MAIN(TestScriptsPage)
#include "tst_scriptspage.moc"
