// The listing page's handlers on the options model: the scripts page's tabs and the listing
// tab's first visit, the default buttons, the user box's blanks and the homepage rewrite, the
// rules box and the rules check box, the preview and the listing test page.

#include "tst_listingrig.h"

#include "common/Waits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Short names for the account flow's three box colours: empty, filled and confirmed.
constexpr uint32_t kRed = ListingAccountFlow::kColourEmpty;
constexpr uint32_t kYellow = ListingAccountFlow::kColourFilled;
constexpr uint32_t kGreen = ListingAccountFlow::kColourConfirmed;

// A file that cannot be opened reads as "(missing)", so an absent output is never mistaken for an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
} // namespace

class TestListingPage : public QObject {
    Q_OBJECT
private:
    // Built afresh by init() and destroyed by cleanup(), so each test starts from newly loaded
    // settings.
    std::unique_ptr<ListingRig> rig;
    // Counts the page's calls to checkSettingsChanged since the rig was made.
    int m_checks = 0;

    // The rig's constructor loads the settings, so ShowMessages is set afterwards, or the loaded
    // value would override it.
    void makeRig(const QString &language = QStringLiteral("English"))
    {
        rig = std::make_unique<ListingRig>(language);
        settings().mirror.ShowMessages = 1;
        m_checks = 0;
        rig->page->checkSettingsChanged = [this] { ++m_checks; };
    }
    // A standing answer: the fake service gives this title to every request for the operation.
    void answer(const char *what, const QByteArray &title)
    {
        rig->service.answer(QLatin1String(what), ListingFakeService::title(title));
    }
    // Puts the shipped German and English test templates into the temporary program folder;
    // QFile::copy refuses to overwrite, which holds because each rig has a new folder.
    void copyTestTemplates()
    {
        const QString htdocs = app().AppPath + QStringLiteral("/htdocs");
        QDir().mkpath(htdocs);
        for (const char *suffix : {"d", "e"}) {
            const QString name = QStringLiteral("highend_Test_Server_%1.html").arg(QLatin1String(suffix));
            QVERIFY(QFile::copy(QStringLiteral(J9_SOURCE_DIR "/data/htdocs/") + name, htdocs + u'/' + name));
        }
    }
    // Filled test pages are written under htdocs/temp, one per language suffix.
    QString output(const char *suffix) const
    {
        return app().AppPath + QStringLiteral("/htdocs/temp/highend_Test_Server_%1.html").arg(QLatin1String(suffix));
    }

private slots:
    void init() { makeRig(); }
    void cleanup() { rig.reset(); }

    // Tab 1 is fast, 2 standard and 3 listing; the listing frame sits further left, in twips.
    void tabLayout_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("left");
        QTest::newRow("fast") << 1 << 135;
        QTest::newRow("standard") << 2 << 135;
        QTest::newRow("listing") << 3 << 90;
    }
    void tabLayout()
    {
        QFETCH(int, tab);
        QFETCH(int, left);
        const char *frames[] = {"fast_frame", "standard_frame", "highend_frame"};
        const char *boxes[] = {"fast_scriptactiv_chk", "standard_scriptactiv_chk", "high_scriptactiv_chk"};
        // Each tab click asks for one settings check.
        rig->page->scripttab_Click(tab);
        QCOMPARE(m_checks, 1);
        for (int i = 0; i < 3; ++i) {
            // Only the chosen tab's frame and script check box are visible; the other two are
            // hidden.
            QCOMPARE(rig->c(QLatin1String(frames[i])).isVisible(), i == tab - 1);
            QCOMPARE(rig->c(QLatin1String(boxes[i])).isVisible(), i == tab - 1);
        }
        // Frames are indexed from 0, tabs from 1.
        QCOMPARE(rig->c(QLatin1String(frames[tab - 1])).leftTwips(), left);
    }

    // On the first visit, empty off-line and homepage boxes get the service defaults, and one
    // login is tried even though its answer is refused.
    void firstVisitOfListingTab()
    {
        settings().mirror.ListingUser = QStringLiteral("bob");
        rig->box(0).setText(QStringLiteral("bob"));
        rig->box(1).setText(QStringLiteral("pw"));
        rig->box(5).setText(QString());
        rig->box(6).setText(QString());
        // An answer that is neither the user name nor a known word.
        answer("login", "refused");
        rig->page->scripttab_Click(3);
        QCOMPARE(rig->box(5).text(), QStringLiteral("http://%1/j9/offline.jpg").arg(rig->service.host()));
        QCOMPARE(rig->box(6).text(), rig->userPage(QStringLiteral("bob")));
        QCOMPARE(rig->service.whats(), QStringList{"login"});
        QVERIFY(rig->account->ListingTried());
        // Later visits leave the account alone; filled boxes are kept.
        rig->box(5).setText(QStringLiteral("http://mine/off.jpg"));
        // Leaving and returning to the listing tab sends no new request.
        rig->page->scripttab_Click(1);
        rig->page->scripttab_Click(3);
        QCOMPARE(rig->service.whats(), QStringList{"login"});
        QCOMPARE(rig->box(5).text(), QStringLiteral("http://mine/off.jpg"));
    }

    // Index 4 has no row because there is no such button; in the user page the & of "bob&co" is
    // sent as %26.
    void defaultButtons_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");  // "@" stands for the program folder, "#" for the service host
        QTest::newRow("0: off-line picture") << 0 << "highend_txt(5)" << "http://#/j9/offline.jpg";
        QTest::newRow("1: user page") << 1 << "highend_txt(6)" << "http://#/j9/?user=bob%26co";
        QTest::newRow("2: standard picture") << 2 << "standard_txtbtn(1)" << "@/htdocs/offline.jpg";
        QTest::newRow("3: standard page") << 3 << "standard_txtbtn(0)" << "@/htdocs/J9webcam.html";
        QTest::newRow("5: fast page") << 5 << "standard_txtbtn(2)" << "@/htdocs/J9webcam.html";
    }
    void defaultButtons()
    {
        QFETCH(int, index);
        QFETCH(QString, control);
        QFETCH(QString, value);
        // The stored name and the user box agree, as they do after a load; the homepage box
        // follows the user box on every change.
        settings().mirror.ListingUser = QStringLiteral("bob&co");
        rig->box(0).setText(QStringLiteral("bob&co"));
        // The button writes its default into the control named in the row.
        rig->page->high_default_btn_Click(index);
        // Expands the row's two markers into this rig's program folder and service host.
        value.replace(u'@', app().AppPath).replace(u'#', rig->service.host());
        QCOMPARE(rig->c(control).text(), value);
        QVERIFY(!app().flags.UiBusy);
    }

    void defaultsWithoutServiceHostAreEmpty()
    {
        // The rig wrote the fake host at construction; emptying it here shows the host is read
        // when the button is clicked.
        IniFile::write(app().IniFile, QStringLiteral("Services"), QStringLiteral("ServiceHost"), QString());
        rig->box(5).setText(QStringLiteral("x"));
        rig->page->high_default_btn_Click(0);
        QCOMPARE(rig->box(5).text(), QString());
        rig->page->high_default_btn_Click(4);  // there is no button 4
    }

    // Every blank is removed, not just the outer ones; a box left empty turns red and any other
    // turns yellow.
    void userBoxLosesBlanks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<uint32_t>("colour");
        QTest::newRow("blanks around and between") << "  my  web cam " << "mywebcam" << kYellow;
        QTest::newRow("no blanks") << "bob" << "bob" << kYellow;
        QTest::newRow("only blanks") << "   " << "" << kRed;
    }
    void userBoxLosesBlanks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(uint32_t, colour);
        rig->box(0).setText(QStringLiteral("old"));
        // The spy starts after "old" is set, so it counts only the typed text and any rewrite.
        QSignalSpy changes(&rig->box(0), &OptionControl::textChanged);
        rig->box(0).setText(typed);
        QCOMPARE(rig->box(0).text(), kept);
        // The typed text and the handler's one edit, nothing more.
        QCOMPARE(changes.size(), typed == kept ? 1 : 2);
        QCOMPARE(rig->box(0).fillColor(), colour);
    }

    // A change to any listing box drops confirmed user and password boxes back to filled; emptying
    // a box makes it red.
    void anyChangeRecolours()
    {
        rig->box(0).setText(QStringLiteral("bob"));
        rig->box(1).setText(QStringLiteral("pw"));
        rig->box(0).setFillColor(kGreen);
        rig->box(1).setFillColor(kGreen);
        // Box 3 is neither the user nor the password box, yet the change still recolours both.
        rig->box(3).setText(QStringLiteral("another name"));
        QCOMPARE(rig->box(0).fillColor(), kYellow);
        QCOMPARE(rig->box(1).fillColor(), kYellow);
        rig->box(1).setText(QString());
        QCOMPARE(rig->box(1).fillColor(), kRed);
    }

    // When the homepage box holds the old user's page, its whole text is replaced by the new
    // user's page.
    void homepageFollowsUserName()
    {
        rig->box(0).setText(QStringLiteral("old"));
        rig->box(6).setText(QStringLiteral("see ") + rig->userPage(QStringLiteral("old")));
        QSignalSpy rewrites(&rig->box(6), &OptionControl::textChanged);
        rig->box(0).setText(QStringLiteral(" new one"));
        // The "see " prefix is gone too, and the new name has lost its blanks.
        QCOMPARE(rig->box(6).text(), rig->userPage(QStringLiteral("newone")));
        QCOMPARE(rewrites.size(), 1);
        // A homepage that does not hold the user page is left as typed.
        rig->box(6).setText(QStringLiteral("http://www.example.org/mycam.html"));
        rig->box(0).setText(QStringLiteral("other"));
        QCOMPARE(rig->box(6).text(), QStringLiteral("http://www.example.org/mycam.html"));
    }

    // The check box is first set to the opposite value, so the second setValue is a real change
    // that runs the handler.
    void rulesCheckBox_data()
    {
        QTest::addColumn<int>("accepted");
        QTest::newRow("accepted") << 1;
        QTest::newRow("not accepted") << 0;
    }
    void rulesCheckBox()
    {
        QFETCH(int, accepted);
        OptionControl &rules = rig->c(QStringLiteral("regeln_chk"));
        rules.setValue(1 - accepted);
        rig->c(QStringLiteral("highend_listing(1)")).setValue(1);
        rules.setValue(accepted);
        // These controls are enabled only when the rules are accepted.
        for (const char *n : {"asFlatFrame2(1)", "asFlatFrame2(2)", "highend_listing(0)", "highend_listing(1)",
                              "highend_p18(0)", "highend_p18(1)"})
            QCOMPARE(rig->c(QLatin1String(n)).isEnabled(), accepted == 1);
        // Refusing the rules moves the listing choice back to option 0, even though option 1 was
        // chosen before.
        QCOMPARE(rig->c(QStringLiteral("highend_listing(0)")).intValue(), accepted == 1 ? 0 : 1);
    }

    // The rules are shown only once the main window has been activated, and only when option 1 is
    // chosen or the button is clicked.
    void rulesShownOnlyAfterActivation()
    {
        rig->c(QStringLiteral("highend_listing(1)")).setValue(1);
        rig->page->asFlatCommand1_Click();
        QVERIFY(rig->asked().isEmpty());
        app().flags.MainActivated = true;
        rig->c(QStringLiteral("highend_listing(0)")).setValue(1);
        QVERIFY(rig->asked().isEmpty());
        rig->c(QStringLiteral("highend_listing(1)")).setValue(1);
        rig->page->asFlatCommand1_Click();
        // One prompt from choosing option 1 and one from the button, both in English.
        QCOMPARE(rig->asked(), QStringList(2, ListingPage::rulesText(false)));
    }

    // Rules come as CR LF separated lines, with the second line blank: 18 lines in English, 19 in
    // German.
    void rulesTexts_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("English title") << false << 18 << 0 << "The Listing on Corvala ";
        QTest::newRow("English rule 1") << false << 18 << 8 << "1.) Your WebcamSite must a Webcam contained.";
        QTest::newRow("English end") << false << 18 << 17 << "Please consider these rules.";
        QTest::newRow("German title") << true << 19 << 0 << "Das Listing auf Corvala ";
        QTest::newRow("German rules follow at once") << true << 19 << 8 << "1.) Ihre Webcamsite muss eine Webcam enthalten.";
        QTest::newRow("German rule 9")
            << true << 19 << 16
            << "9.) Erotische/Pornografische Webcams/Webseiten sind im geschuetzen P18 Bereich zu listen !!!";
        QTest::newRow("German end") << true << 19 << 18 << "Bitte beachten Sie umbedingt diese Regeln.";
    }
    void rulesTexts()
    {
        QFETCH(bool, german);
        QFETCH(int, lines);
        QFETCH(int, line);
        QFETCH(QString, text);
        const QString rules = ListingPage::rulesText(german);
        // Fails on any line feed that follows a character other than a carriage return.
        QVERIFY(!rules.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
        const QStringList split = rules.split(QStringLiteral("\r\n"));
        QCOMPARE(split.size(), lines);
        QCOMPARE(split.at(line), text);
        QCOMPARE(split.at(1), QString());
    }

    void germanRulesForGermanUsers()
    {
        // The installer language "Deutsch" becomes the program's language when the rig loads its
        // settings.
        makeRig(QStringLiteral("Deutsch"));
        QCOMPARE(app().LanguageName, QStringLiteral("Deutsch"));
        app().flags.MainActivated = true;
        rig->page->ShowListingRules();
        QCOMPARE(rig->asked(), QStringList{ListingPage::rulesText(true)});
    }

    // Fehler17 is shown when an e-mail is typed but not saved, Fehler18 when there is none at all,
    // and Fehler19 when the script is off; the off-line request goes out only when the script is
    // active.
    void preview_data()
    {
        QTest::addColumn<QString>("storedEmail");
        QTest::addColumn<QString>("emailBox");
        QTest::addColumn<int>("active");
        QTest::addColumn<QStringList>("warnings");  // language keys
        QTest::addColumn<bool>("announced");
        QTest::newRow("all set") << "me@x.org" << "me@x.org" << 1 << QStringList{} << true;
        QTest::newRow("e-mail typed, not saved") << "" << "me@x.org" << 1 << QStringList{"Fehler17"} << true;
        QTest::newRow("no e-mail at all") << "" << "" << 1 << QStringList{"Fehler18"} << true;
        QTest::newRow("script not active") << "me@x.org" << "" << 0 << QStringList{"Fehler19"} << false;
        QTest::newRow("neither") << "" << "" << 0 << QStringList{"Fehler18", "Fehler19"} << false;
    }
    void preview()
    {
        QFETCH(QString, storedEmail);
        QFETCH(QString, emailBox);
        QFETCH(int, active);
        QFETCH(QStringList, warnings);
        QFETCH(bool, announced);
        SettingsMirror &m = settings().mirror;
        m.ListingEmail = storedEmail;
        m.ListingUser = QStringLiteral("bob");
        // The blank checks that the password reaches the service intact once the service decodes
        // the query.
        m.ListingPass = QStringLiteral("p w");
        rig->box(2).setText(emailBox);
        rig->c(QStringLiteral("high_scriptactiv_chk")).setValue(active);
        answer("offline", "ok");
        rig->page->high_vorschau_btn_Click();
        QStringList expected;
        for (const QString &key : warnings)
            expected << rig->text(key.toLatin1().constData());
        QCOMPARE(rig->asked(), expected);
        QCOMPARE(rig->service.whats(), announced ? QStringList{"offline"} : QStringList{});
        // Only an announced preview asks for a settings check.
        QCOMPARE(m_checks, announced ? 1 : 0);
        // The preview opens the user's listing page in the shell.
        QCOMPARE(rig->opened, announced ? QStringList{rig->userPage(QStringLiteral("bob"))} : QStringList{});
        if (announced)
            QCOMPARE(rig->service.last().value(QStringLiteral("pass")), QStringLiteral("p w"));
        QVERIFY(!app().flags.UiBusy);
    }

    // A stopped server sends "offline" and a running one "newip"; the German page is opened for
    // Deutsch, and only German with a stopped server warns with Fehler16.
    void testPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("warned");
        QTest::newRow("English, stopped") << "English" << false << "e" << "offline" << false;
        QTest::newRow("German, stopped") << "Deutsch" << false << "d" << "offline" << true;
        QTest::newRow("German, running") << "Deutsch" << true << "d" << "newip" << false;
    }
    void testPage()
    {
        QFETCH(QString, language);
        QFETCH(bool, running);
        QFETCH(QString, opened);
        QFETCH(QString, state);
        QFETCH(bool, warned);
        makeRig(language);
        copyTestTemplates();
        app().flags.ServerRunning = running;
        app().CurrentIp = QStringLiteral("192.0.2.7");
        // The angle brackets check that the name is written HTML-escaped.
        settings().mirror.ListingUser = QStringLiteral("bob<b>");
        settings().mirror.ServerPort = 8080;
        // The service answers only the operation this row expects, so any other request would be
        // visible in whats().
        answer(state.toLatin1().constData(), "ok");
        rig->page->high_Camtest_btn_Click();
        QCOMPARE(rig->service.whats(), QStringList{state});
        QCOMPARE(rig->asked(), warned ? QStringList{rig->text("Fehler16")} : QStringList{});
        QCOMPARE(rig->opened, QStringList{output(opened.toLatin1().constData())});
        // Both language pages are written on every click, whichever one is opened.
        for (const char *suffix : {"d", "e"}) {
            const QByteArray page = readAll(output(suffix));
            QVERIFY(!page.contains("%%"));
            QVERIFY(page.contains("bob&lt;b&gt;"));
            QVERIFY(!page.contains("bob<b>"));
            QVERIFY(page.contains("http://127.0.0.1:8080/cv.jpg"));
            // The picture's box is 4 pixels larger than the picture each way.
            QVERIFY(page.contains("width=\"356\" height=\"292\""));
        }
        // Each page keeps its own language attribute.
        QVERIFY(readAll(output("d")).contains("lang=\"de\""));
        QVERIFY(readAll(output("e")).contains("lang=\"en\""));
    }

    // Uses a hand-written English template with repeated and look-alike placeholders, and no
    // German template at all.
    void testPageFillsEveryPlaceholderInOrder()
    {
        const QString htdocs = app().AppPath + QStringLiteral("/htdocs");
        QDir().mkpath(htdocs);
        QFile f(htdocs + QStringLiteral("/highend_Test_Server_e.html"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The upper-case %%PORT%% shows that placeholder names match case-sensitively.
        f.write("%%user%%|%%port%%|%%groesse_w%%x%%groesse_h%%|%%user%%|%%PORT%%|<!-- OFFLINE Start //-->kept");
        f.close();
        // A user name that is itself a placeholder.
        settings().mirror.ListingUser = QStringLiteral("%%port%%");
        settings().mirror.ServerPort = 3080;
        rig->page->high_Camtest_btn_Click();
        // The user name is put in first, so a name that looks like a placeholder is filled too;
        // no block is cut from a listing test page.
        QCOMPARE(readAll(output("e")), QByteArray("3080|3080|356x292|3080|%%PORT%%|<!-- OFFLINE Start //-->kept"));
        // A template that cannot be read still gives an (empty) output.
        QCOMPARE(readAll(output("d")), QByteArray());
    }
};

// QTest runs init() before and cleanup() after each slot, so every test gets its own rig.
QTEST_MAIN(TestListingPage)
#include "tst_listingpage.moc"
