// The texts the program shows beyond the option pages come from the language file: German
// under "Deutsch", English under "English", and English where a language file lacks them.

#include "helpers/MainTestKit.h"

#include "common/AppState.h"
#include "common/Language.h"
#include "common/SettingsStore.h"
#include "mainwindow/ProgramTexts.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class TestProgramTexts : public QObject {
    Q_OBJECT
private slots:
    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");  // event log, camera, options, input
        QTest::newRow("Deutsch") << "Deutsch" << QStringList{"Ereignisprotokoll", "Kamera", "Optionen", "Eingang"};
        QTest::newRow("English") << "English" << QStringList{"Event log", "Camera", "Options", "Input"};
        QTest::newRow("a language without them") << "Other" << QStringList{"Event log", "Camera", "Options", "Input"};
    }

    void textsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        AppState::resetForTests();
        SettingsStore::resetForTests();
        app().setAppPath(dir.path());
        const QString folder = dir.filePath(QStringLiteral("Language/") + language);
        QVERIFY(QDir().mkpath(folder));
        const QString shipped = QStringLiteral(J9_SOURCE_DIR "/data/Language/") + language + QStringLiteral("/language.ini");
        if (QFile::exists(shipped)) {
            QVERIFY(QFile::copy(shipped, folder + QStringLiteral("/language.ini")));
        } else {
            QFile other(folder + QStringLiteral("/language.ini"));
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("[main]\r\nMessage1=?\r\n");
        }
        app().LanguageName = language;
        LoadLanguage();
        QCOMPARE((QStringList{ProgramTexts::eventLogTitle(), ProgramTexts::cameraCaption(), ProgramTexts::optionsCaption(),
                              ProgramTexts::sourceInputLabel()}),
                 texts);
    }

    // The window takes its own texts once its load has chosen the language.
    void windowShowsTheLoadedTexts()
    {
        MainFixture f;
        SettingsStore::resetForTests();
        MainHooks hooks = f.recordingHooks();
        hooks.LoadSettings = [] {
            settings().texts.set(QStringLiteral("Program"), QStringLiteral("EventLog"), QStringLiteral("Ereignisprotokoll"));
            return QString();
        };
        MainWindow &w = f.loaded(std::move(hooks));
        QStringList labels;
        for (const QLabel *label : w.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("Ereignisprotokoll")), qPrintable(labels.join(u'|')));
        QVERIFY(!labels.contains(QStringLiteral("Event log")));
    }
};

QTEST_MAIN(TestProgramTexts)
#include "tst_programtexts.moc"
