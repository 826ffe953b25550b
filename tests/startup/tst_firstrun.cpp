// The first run with the real settings model: the defaults are written to Webcam.ini once, and
// an existing settings file (even an empty one) keeps them from being applied.
#include "mainwindow/helpers/MainTestKit.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "startup/SettingsWiring.h"

#include <QFileInfo>
#include <QTest>

namespace {
QString ini(const char *section, const char *key)
{
    return IniFile::read(app().IniFile, QString::fromLatin1(section), QString::fromLatin1(key));
}
} // namespace

class TestFirstRun : public QObject {
    Q_OBJECT
private slots:
    void firstRunWritesTheDefaults()
    {
        MainFixture f;
        prepare();
        MainHooks h = f.recordingHooks();
        SettingsWiring::wire(h, *f.speech);
        MainWindow &w = f.loaded(h);
        QVERIFY(!QFileInfo::exists(app().IniFile));
        w.Form_Activate();
        QVERIFY(QFileInfo::exists(app().IniFile));
        const QString user = ini("Highend", "user");
        QVERIFY2(user.size() == 6 && user.startsWith(QStringLiteral("12345")), qPrintable(user));
        QCOMPARE(ini("Highend", "pass").size(), 8);
        QCOMPARE(ini("Standard", "htmlfile"), app().AppPath + QStringLiteral("/htdocs/J9webcam.html"));
        QCOMPARE(ini("Standard", "offpic"), app().AppPath + QStringLiteral("/htdocs/offline.jpg"));
        QCOMPARE(ini("Fast", "htmlfile"), app().AppPath + QStringLiteral("/htdocs/J9webcam.html"));
        QCOMPARE(ini("Fast", "activ"), QStringLiteral("1"));
        QCOMPARE(ini("Overlay", "istfontbackcolor"), QStringLiteral("1"));
        QCOMPARE(ini("OV", "OVE1"), QStringLiteral("1"));
        QVERIFY(ini("Overlay", "text").startsWith(QStringLiteral("Corvala J9")));
        QVERIFY(ini("Overlay", "text").contains(QStringLiteral("%DATE%, %TIME%")));
        QCOMPARE(QFileInfo(app().IniFile).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        // A first run has no service host (that lives in the settings file it has not got yet):
        // the listing's off-line picture stays empty, and the save takes that without a warning.
        QCOMPARE(ini("Highend", "offpic"), QString());
        const QString ending = settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler22"));
        QVERIFY(!ending.isEmpty());
        QVERIFY(!app().scriptedPrompts().asked.contains(ending));
    }

    void existingEmptyFileSuppressesThem()
    {
        MainFixture f;
        prepare();
        f.writeIni(QByteArray());
        MainHooks h = f.recordingHooks();
        SettingsWiring::wire(h, *f.speech);
        MainWindow &w = f.loaded(h);
        w.Form_Activate();
        QVERIFY(w.MainActivated());
        QCOMPARE(ini("Highend", "user"), QString());
        QCOMPARE(ini("Highend", "pass"), QString());
    }

    // The first run's default buttons are the listing page's own.
    void scriptsPageDefaults()
    {
        MainFixture f;
        prepare();
        MainHooks h = f.recordingHooks();
        SettingsWiring::wire(h, *f.speech);
        OptionsModel &model = settings().model();
        h.high_default_btn_Click(2);
        QCOMPARE(model.c(QStringLiteral("standard_txtbtn(1)")).text(), app().AppPath + QStringLiteral("/htdocs/offline.jpg"));
        // Without a service host the listing addresses stay empty: no made-up host.
        model.c(QStringLiteral("highend_txt(5)")).setText(QStringLiteral("x"));
        model.c(QStringLiteral("highend_txt(6)")).setText(QStringLiteral("x"));
        h.high_default_btn_Click(0);
        h.high_default_btn_Click(1);
        QCOMPARE(model.c(QStringLiteral("highend_txt(5)")).text(), QString());
        QCOMPARE(model.c(QStringLiteral("highend_txt(6)")).text(), QString());
        h.high_default_btn_Click(4);  // there is no button 4
        QVERIFY(!app().flags.UiBusy);
    }

private:
    static void prepare()
    {
        SettingsStore::resetForTests();
        IniFile::clearCache();
        AppPaths::copyTree(QStringLiteral(J9_SOURCE_DIR "/data/Language"), app().AppPath + QStringLiteral("/Language"));
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
