// The chosen language reaches every text of a window: the buttons of a question box (Qt's own
// catalogue), the set-up wizard and the password window. Each text a window shows is a value of
// the chosen language file, or one of the few texts the program shows as they stand in every
// language.
#include "common/AppPaths.h"
#include "common/AppState.h"
#include "common/Ini.h"
#include "common/IniFile.h"
#include "common/Language.h"
#include "common/SettingsStore.h"
#include "controls/my_button.h"
#include "mainwindow/frmLogin.h"
#include "startup/QtTranslations.h"
#include "startup/frmWizard_D.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Every value of a language file, as the program may show it.
QSet<QString> languageValues(const QString &file)
{
    QSet<QString> values;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !line.startsWith(u'['))
            values << line.mid(eq + 1).trimmed();
    }
    return values;
}

// The texts a window shows: labels, frame titles, check boxes, buttons and its title.
QStringList shownTexts(QWidget &window)
{
    QStringList texts{window.windowTitle()};
    for (const QLabel *l : window.findChildren<QLabel *>())
        if (l->pixmap().isNull())
            texts << l->text();
    for (const QGroupBox *g : window.findChildren<QGroupBox *>())
        texts << g->title();
    for (const QAbstractButton *b : window.findChildren<QAbstractButton *>())
        texts << b->text();
    for (const my_button *b : window.findChildren<my_button *>())
        texts << b->Caption();
    texts.removeAll(QString());
    return texts;
}

} // namespace

class TestLanguageSwitch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QtTranslations *m_qt = nullptr;

    void loadLanguage(const QString &name)
    {
        app().LanguageName = name;
        LoadLanguage();
    }

    QStringList wizardTexts()
    {
        WizardHooks h;
        h.languageText = [](const QString &section, const QString &key) {
            if (section.compare(QLatin1String("wizard"), Qt::CaseInsensitive) == 0)
                return ReadIni(Language::filePath(app().AppPath, app().LanguageName), section, key);
            return settings().texts.text(section, key);
        };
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
        QTimer::singleShot(0, &login, [&] {
            QTest::keyClicks(login.txtUserName(), QStringLiteral("wrong"));
            QTest::keyClick(login.txtUserName(), Qt::Key_Return);
            texts = shownTexts(login);
            login.cmdCancel_Click();
        });
        login.ask([](const QString &) { return false; });
        return texts;
    }

private slots:
    void initTestCase()
    {
        AppState::resetForTests();
        SettingsStore::resetForTests();
        app().setAppPath(m_dir.path());
        QVERIFY(AppPaths::copyTree(QStringLiteral(J9_SOURCE_DIR "/data/Language"), app().AppPath + QStringLiteral("/Language")));
        m_qt = new QtTranslations(this);
    }

    // Qt's own buttons follow the language loaded last, both ways.
    void questionBoxButtons_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("buttons");  // Yes, No, Cancel, Retry, OK
        QTest::newRow("Deutsch") << "Deutsch" << QStringList{"&Ja", "&Nein", "Abbrechen", "Wiederholen", "OK"};
        QTest::newRow("English") << "English" << QStringList{"&Yes", "&No", "Cancel", "Retry", "OK"};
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
        for (const char *language : {"English", "Deutsch"}) {
            QTest::addRow("wizard, %s", language) << "wizard" << language << wizard;
            QTest::addRow("password window, %s", language) << "password" << language << password;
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
        const QStringList texts = window == u"wizard" ? wizardTexts() : passwordTexts();
        QVERIFY(texts.size() > asTheyStand.size() / 2);
        QStringList foreign;
        for (const QString &t : texts)
            if (!values.contains(t) && !asTheyStand.contains(t))
                foreign << t;
        QCOMPARE(foreign, QStringList());
    }
};

QTEST_MAIN(TestLanguageSwitch)
#include "tst_languageswitch.moc"
