// The chosen language reaches every text of a window: the buttons of a question box (Qt's own
// catalogue), the set-up wizard, the password window and the options view with its five pages.
// Each text a window shows is a value of the chosen language file, or one of the few texts the
// program shows as they stand in every language; the program's own event-log lines follow the
// language too.
#include "capture/OverlayPage.h"
#include "common/AppPaths.h"
#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Ini.h"
#include "common/IniFile.h"
#include "common/Language.h"
#include "common/Messages.h"
#include "common/PasswordGates.h"
#include "common/Services.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "controls/my_button.h"
#include "mainwindow/OverlayPageWidget.h"
#include "mainwindow/frmLogin.h"
#include "server/RequestParser.h"
#include "mainwindow/options/CameraPage.h"
#include "mainwindow/options/HelpPage.h"
#include "mainwindow/options/OptionsView.h"
#include "mainwindow/options/ScriptsPage.h"
#include "mainwindow/options/ServerPage.h"
#include "common/QtTranslations.h"
#include "startup/frmWizard_D.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFileDevice>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Every value of a language file, as the program may show it; the fast script's text is the
// two keys that carry it joined, with "vbCrLf" read as a line break.
QSet<QString> languageValues(const QString &file)
{
    // An unreadable file gives an empty set; windowTexts() checks for that so a missing file
    // cannot pass every text vacuously.
    QSet<QString> values;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return values;
    QHash<QString, QString> byKey;
    // Each line with '=' after its first character and not starting with '[' gives its trimmed
    // value. A key seen twice keeps its last value in byKey, but both values stay in the set.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !line.startsWith(u'[')) {
            values << line.mid(eq + 1).trimmed();
            byKey.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    // A missing key reads as empty. For example, "Line one vbCrLf" and "line two" become "Line one
    // \r\nline two"; with both keys missing, an empty string joins the set.
    QString fast = byKey.value(QStringLiteral("fast_label")) + byKey.value(QStringLiteral("fast_label2"));
    values << fast.replace(QStringLiteral("vbCrLf"), QStringLiteral("\r\n"));
    return values;
}

// The texts a window shows: labels, frame titles, check boxes, buttons, tabs and its title.
QStringList shownTexts(QWidget &window)
{
    // The title comes first; empty texts from any source are dropped at the end.
    QStringList texts{window.windowTitle()};
    // A label that shows a picture is skipped, since its text is not what the user sees.
    for (const QLabel *l : window.findChildren<QLabel *>())
        if (l->pixmap().isNull())
            texts << l->text();
    for (const QGroupBox *g : window.findChildren<QGroupBox *>())
        texts << g->title();
    for (const QAbstractButton *b : window.findChildren<QAbstractButton *>())
        texts << b->text();
    for (const my_button *b : window.findChildren<my_button *>())
        texts << b->Caption();
    for (const QTabBar *t : window.findChildren<QTabBar *>())
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    texts.removeAll(QString());
    return texts;
}

// A text is the language's when it is one of the allowed texts, has no words ("...", "%"), or is
// one of them followed by a number the program puts in ("Framerate 15", a slider's "Pictures: 5").
bool allowed(const QSet<QString> &values, const QStringList &asTheyStand, const QString &text)
{
    // Both expressions are compiled once. The first matches any Unicode letter; the second matches
    // a trailing number, optionally followed by '%', with the spaces around it, anchored at the
    // end.
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    static const QRegularExpression number(QStringLiteral("\\s*[-0-9.,]+\\s*%?$"));
    auto known = [&](const QString &t) { return values.contains(t) || asTheyStand.contains(t); };
    // A text without letters, such as "...", "15" or "%", is accepted as it stands.
    if (known(text) || known(text.trimmed()) || !text.contains(letter))
        return true;
    QString stem = text;
    stem.remove(number);
    // "Framerate 15" loses " 15" and leaves "Framerate", which the options list allows. A text
    // with no trailing number leaves the stem unchanged and is refused here.
    return stem != text && (known(stem) || known(stem.trimmed()));
}

} // namespace

class TestLanguageSwitch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Made once in initTestCase() with the test object as parent, so Qt deletes it with the test.
    QtTranslations *m_qt = nullptr;

    void loadLanguage(const QString &name)
    {
        // LoadLanguage() reads the name set here, so the name must be set first.
        app().LanguageName = name;
        LoadLanguage();
    }

    QStringList wizardTexts()
    {
        WizardHooks h;
        // Wizard texts are read straight from the chosen language file; every other section goes
        // through the loaded texts.
        h.languageText = [](const QString &section, const QString &key) {
            if (section.compare(QLatin1String("wizard"), Qt::CaseInsensitive) == 0)
                return ReadIni(Language::filePath(app().AppPath, app().LanguageName), section, key);
            return settings().texts.text(section, key);
        };
        // Fixed drivers and a single fixed address keep the wizard's texts the same on every
        // machine.
        h.driverEntries = [] { return QStringList{QStringLiteral("Test pattern")}; };
        h.currentDriver = [] { return 0; };
        h.localAddresses = [](int &selected) {
            selected = 0;
            return QStringList{QStringLiteral("127.0.0.1")};
        };
        h.internetLookupAvailable = [] { return false; };
        frmWizard_D window(h);
        window.show();
        QStringList texts;
        // Collects each step's texts, advancing with Command2_Click() until the step equals
        // kSteps; the last step's texts are taken before the loop breaks.
        while (true) {
            texts << shownTexts(window);
            if (window.flow().step() == WizardFlow::kSteps)
                break;
            window.flow().Command2_Click();
        }
        window.flow().Command1_Click();
        return texts;
    }

    QStringList passwordTexts()
    {
        frmLogin login;
        QStringList texts;
        // Queued with a zero delay before ask() is called, so the wrong name is typed, the texts
        // are taken after that answer, and the window is cancelled only once the event loop turns.
        QTimer::singleShot(0, &login, [&] {
            QTest::keyClicks(login.txtUserName(), QStringLiteral("wrong"));
            QTest::keyClick(login.txtUserName(), Qt::Key_Return);
            texts = shownTexts(login);
            login.cmdCancel_Click();
        });
        // The checker rejects every entry, so the typed "wrong" is refused.
        login.ask([](const QString &) { return false; });
        return texts;
    }

    // The options view as the program fills it, every page made (shown or not).
    QStringList optionsTexts()
    {
        OptionsModel &model = settings().model();
        OverlayPage overlay(model, settings().mirror);
        QWidget panel;
        // The panel gets a fixed size for the view to lay its pages into.
        panel.resize(654, 431);
        OptionsView view(model, OptionsViewHooks{}, &panel);
        // Factories for the five pages in menu order: camera, scripts, server, overlay, help. Each
        // gets empty hooks, so no page action reaches the program.
        std::array<OptionsView::PageFactory, OptionsView::kPageCount> pages{
            [&model](QWidget *p) -> OptionPage * { return new CameraPage(model, CameraPageHooks{}, p); },
            [&model](QWidget *p) -> OptionPage * { return new ScriptsPage(model, ScriptsPageHooks{}, p); },
            [&model](QWidget *p) -> OptionPage * { return new ServerPage(model, ServerPageHooks{}, p); },
            [&overlay](QWidget *p) -> OptionPage * { return new OverlayPageWidget(overlay, p); },
            [&model](QWidget *p) -> OptionPage * { return new HelpPage(model, [](const QString &) {}, p); }};
        view.buildPages(pages);
        // findChildren() does not look at visibility, so texts of pages that are not shown are
        // collected too.
        return shownTexts(panel);
    }

    // Any name other than the wizard or the password window gives the options view.
    QStringList textsOf(const QString &window)
    {
        if (window == u"wizard")
            return wizardTexts();
        if (window == u"password")
            return passwordTexts();
        return optionsTexts();
    }

private slots:
    void initTestCase()
    {
        AppState::resetForTests();
        SettingsStore::resetForTests();
        // The program's folder is the temporary folder, and only the language files are copied
        // into it.
        app().setAppPath(m_dir.path());
        QVERIFY(AppPaths::copyTree(QStringLiteral(J9_SOURCE_DIR "/data/Language"), app().AppPath + QStringLiteral("/Language")));
        m_qt = new QtTranslations(this);
        m_qt->followLanguageLoads();
    }

    // Qt's own buttons follow the language loaded last, both ways.
    void questionBoxButtons_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("buttons");  // Yes, No, Cancel, Retry, OK
        QTest::newRow("Deutsch") << "Deutsch" << QStringList{"&Ja", "&Nein", "Abbrechen", "Wiederholen", "OK"};
        QTest::newRow("English") << "English" << QStringList{"&Yes", "&No", "Cancel", "Retry", "OK"};
        // The third row loads Deutsch after English, checking that the switch works back as well.
        QTest::newRow("Deutsch again") << "Deutsch" << QStringList{"&Ja", "&Nein", "Abbrechen", "Wiederholen", "OK"};
    }
    void questionBoxButtons()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, buttons);
        loadLanguage(language);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Corvala J9"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::Ok);
        QStringList shown;
        // The order matches the data column: Yes, No, Cancel, Retry, OK.
        for (QMessageBox::StandardButton b :
             {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Ok})
            shown << box.button(b)->text();
        QCOMPARE(shown, buttons);
    }

    // Every text of each window is a value of the chosen language file, or one of the texts
    // that stand as they are in every language.
    void windowTexts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("asTheyStand");
        const QStringList wizard{"Konfigurations-Wizard", "Refresh", "Router-IP", "YUV2", "UYVY",
                                 "Internet Online", "Internet Offline", "Finish", "Fertig", "Test pattern"};
        const QStringList password{"Enter Password", "Password:", "OK", "Cancel"};
        const QStringList options{"PLEASE WAIT ....", "Framerate"};
        for (const char *language : {"English", "Deutsch"}) {
            QTest::addRow("wizard, %s", language) << "wizard" << language << wizard;
            QTest::addRow("password window, %s", language) << "password" << language << password;
            QTest::addRow("options, %s", language) << "options" << language << options;
        }
    }
    void windowTexts()
    {
        QFETCH(QString, window);
        QFETCH(QString, language);
        QFETCH(QStringList, asTheyStand);
        loadLanguage(language);
        const QSet<QString> values = languageValues(Language::filePath(app().AppPath, language));
        QVERIFY(!values.isEmpty());
        const QStringList texts = textsOf(window);
        // Guards against a window that shows almost nothing. With the ten fixed wizard texts, at
        // least six texts must be collected.
        QVERIFY(texts.size() > asTheyStand.size() / 2);
        QStringList foreign;
        for (const QString &t : texts)
            if (!allowed(values, asTheyStand, t))
                foreign << t;
        // On failure the message lists every text that failed, separated by " | ".
        QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join(QStringLiteral(" | "))));
    }

    // The program's own event-log lines come out in the language loaded, both ways: a line the
    // settings-file check writes before the language is known among them.
    void eventLogLines_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("lineStart");
        const struct {
            const char *action, *english, *german;
        } lines[] = {
            {"options gate without a password window", "The options are protected by a password",
             "Die Optionen sind durch ein Passwort geschützt"},
            {"readme missing", "readme.txt not found in", "readme.txt nicht gefunden in"},
            {"program that does not start", "could not start", "Konnte nicht gestartet werden"},
            {"settings file readable by others", "The settings file was readable by others",
             "Die Einstellungsdatei war für andere lesbar"},
        };
        // Each action gets one row per language, German first.
        for (const auto &l : lines) {
            QTest::addRow("%s, Deutsch", l.action) << "Deutsch" << l.action << QString::fromUtf8(l.german);
            QTest::addRow("%s, English", l.action) << "English" << l.action << QString::fromUtf8(l.english);
        }
    }
    void eventLogLines()
    {
        QFETCH(QString, language);
        QFETCH(QString, action);
        QFETCH(QString, lineStart);
        loadLanguage(language);
        // The log is emptied so only lines written by this action are searched.
        app().log().clear();
        if (action.startsWith(u"options gate")) {
            settings().mirror.OptionPass = 1;
            // The password hook is emptied so the gate has no window to ask through and must
            // refuse. The hook and OptionPass are put back afterwards so later rows see them as
            // before.
            const auto ask = std::exchange(settings().hooks.askPassword, {});
            QVERIFY(!PasswordGates::pass(PasswordGates::Gate::Options));
            settings().hooks.askPassword = ask;
            settings().mirror.OptionPass = 0;
        } else if (action.startsWith(u"readme")) {
            ShowReadme();
        } else if (action.startsWith(u"program")) {
            // No program exists at this path in the temporary folder, so the start must fail.
            QVERIFY(!RunCommand(m_dir.filePath(QStringLiteral("no-such-program"))));
        } else {
            // The check runs before the settings name their language; its line still comes out
            // in the language the settings file chooses.
            QFile ini(app().IniFile);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Options]\r\nServerPort=3080\r\nLanguage=" + language.toLatin1() + "\r\n");
            ini.close();
            // Makes the file readable by group and others, which is what the check reports.
            QVERIFY(ini.setPermissions(ini.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            // The other language is loaded beforehand, so a line in the row's language can only
            // come from the file's choice.
            app().LanguageName = language == u"English" ? QStringLiteral("Deutsch") : QStringLiteral("English");
            settings().texts.clear();
            // The cached texts and settings file are dropped so LoadSettings() reads the file just
            // written.
            IniFile::clearCache();
            ListLanguages();
            LoadSettings();
            // Removed so later rows start without a settings file.
            QFile::remove(app().IniFile);
        }
        QStringList lines = app().log().messages();
        QVERIFY2(!lines.isEmpty(), qPrintable(action));
        for (const QString &line : lines)
            if (line.startsWith(lineStart))
                return;
        QFAIL(qPrintable(lines.join(u'\n')));
    }

    // The request parser gives its refusals in English; the event log's line shows them in
    // the chosen language.
    void refusalReasons_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("space before a colon") << QByteArray("GET / HTTP/1.1\r\nHost : x\r\n\r\n");
        QTest::newRow("folded line") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n y\r\n\r\n");
        QTest::newRow("other method") << QByteArray("DELETE / HTTP/1.1\r\n\r\n");
        QTest::newRow("two lengths") << QByteArray("GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n");
        QTest::newRow("lone carriage return") << QByteArray("GET / HTTP/1.1\rHost: x\r\n\r\n");
        QTest::newRow("no Host") << QByteArray("GET / HTTP/1.1\r\n\r\n");
        QTest::newRow("two Host lines") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n");
        QTest::newRow("Host that is no host") << QByteArray("GET / HTTP/1.1\r\nHost: a b\r\n\r\n");
        QTest::newRow("target not a path") << QByteArray("GET cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n");
        QTest::newRow("absolute target without a host") << QByteArray("GET http:/// HTTP/1.1\r\nHost: x\r\n\r\n");
        // The length is given because the bytes contain zeros, which would otherwise end the array
        // at the first zero.
        QTest::newRow("TLS hello") << QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11);
        QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n");
    }
    void refusalReasons()
    {
        QFETCH(QByteArray, request);
        const RequestParser::Result r = RequestParser::parse(request, RequestParser::Limits());
        // Each row must be refused as a bad request, so r.error holds the parser's English reason.
        QCOMPARE(r.status, RequestParser::Status::BadRequest);
        loadLanguage(QStringLiteral("Deutsch"));
        const QString german = Messages::reason(r.error);
        QVERIFY2(german != r.error, qPrintable(r.error));
        // In German the reason must differ from the English one and be a value of the German
        // language file.
        QVERIFY(languageValues(Language::filePath(app().AppPath, QStringLiteral("Deutsch"))).contains(german));
        loadLanguage(QStringLiteral("English"));
        // In English the reason comes back unchanged.
        QCOMPARE(Messages::reason(r.error), r.error);
    }
};

QTEST_MAIN(TestLanguageSwitch)
#include "tst_languageswitch.moc"
