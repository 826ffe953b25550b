// The viewer's own texts follow the language the server is set to, from the shipped files.
#include "viewer/ViewerTexts.h"

#include "common/QtTranslations.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A program folder with the shipped languages and, unless the language is empty, a
// Webcam.ini that chooses it; the viewer's texts are loaded from it.
bool loadTextsIn(const QTemporaryDir &app, const QString &language)
{
    // The shipped language files are linked, not copied, into the temporary folder; on a failure
    // the caller's QVERIFY fails before any text is loaded.
    if (!QFile::link(QStringLiteral(J9_SOURCE_DIR "/data/Language"), app.path() + "/Language"))
        return false;
    // With an empty language no Webcam.ini is written, which the "no settings yet" row uses to
    // expect the English texts.
    if (!language.isEmpty()) {
        QFile ini(app.path() + "/Webcam.ini");
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        // The language is written as given, with CRLF line endings, so a row such as "../English"
        // reaches the loader unchanged.
        ini.write("[Options]\r\nLanguage=" + language.toUtf8() + "\r\n");
    }
    // The texts are loaded while the temporary folder still exists, because the caller holds it
    // until its checks are done.
    viewertexts::loadFrom(app.path());
    return true;
}

} // namespace

// Each slot builds a fresh temporary program folder, loads the viewer's texts from it and compares
// the results with the texts expected for the chosen language.
class TestViewerTexts : public QObject {
    Q_OBJECT
private slots:
    void unreadableCount_data();
    void unreadableCount();
    void trashTexts_data();
    void trashTexts();
    void notAPicture_data();
    void notAPicture();
    void programFolderAsTheServerFindsIt_data();
    void programFolderAsTheServerFindsIt();
};

// Rows pair a language and a count with the expected sentence, covering singular and plural forms.
// Both the missing settings file and the path-like name "../English" expect the English text.
void TestViewerTexts::unreadableCount_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("English, one") << "English" << 1 << "1 file could not be read.";
    QTest::newRow("English, many") << "English" << 4 << "4 files could not be read.";
    QTest::newRow("Deutsch, one") << "Deutsch" << 1 << "1 Datei konnte nicht gelesen werden.";
    QTest::newRow("Deutsch, many") << "Deutsch" << 3 << "3 Dateien konnten nicht gelesen werden.";
    QTest::newRow("no settings yet") << "" << 2 << "2 files could not be read.";
    QTest::newRow("unsafe name") << "../English" << 2 << "2 files could not be read.";
}

void TestViewerTexts::unreadableCount()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, text);
    // The folder is removed with its contents when the slot returns, so no row sees another row's
    // folder.
    QTemporaryDir app;
    QVERIFY(loadTextsIn(app, language));
    QCOMPARE(viewertexts::unreadableCount(count), text);
}

// The question before the trash and the box about pictures it refused, in the chosen language.
void TestViewerTexts::trashTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("refused");
    QTest::newRow("English, one") << "English" << 1 << "Do you really want to move this picture to the trash?"
                                  << "This picture could not be moved to the trash and was kept:";
    QTest::newRow("English, many") << "English" << 5 << "Do you really want to move these 5 pictures to the trash?"
                                   << "These 5 pictures could not be moved to the trash and were kept:";
    QTest::newRow("Deutsch, one") << "Deutsch" << 1 << "Soll dieses Bild wirklich in den Papierkorb verschoben werden?"
                                  << "Dieses Bild konnte nicht in den Papierkorb verschoben werden und wurde behalten:";
    QTest::newRow("Deutsch, many") << "Deutsch" << 2 << "Sollen diese 2 Bilder wirklich in den Papierkorb verschoben werden?"
                                   << "Diese 2 Bilder konnten nicht in den Papierkorb verschoben werden und wurden behalten:";
}

// The question and the refusal are checked with the same count, so each row tests both texts in
// one language.
void TestViewerTexts::trashTexts()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, question);
    QFETCH(QString, refused);
    QTemporaryDir app;
    QVERIFY(loadTextsIn(app, language));
    QCOMPARE(viewertexts::trashQuestion(count), question);
    QCOMPARE(viewertexts::trashRefused(count), refused);
}

void TestViewerTexts::notAPicture_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << "English" << "This file could not be read as a picture.";
    QTest::newRow("Deutsch") << "Deutsch" << "Diese Datei konnte nicht als Bild gelesen werden.";
}

void TestViewerTexts::notAPicture()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QTemporaryDir app;
    QVERIFY(loadTextsIn(app, language));
    QCOMPARE(viewertexts::notAPicture(), text);
}

// An installed viewer lies in a folder without the data (bin/ of the prefix): it finds the
// user's copy in $XDG_DATA_HOME/J9_Server, as the server does, and speaks its language there,
// Qt's question-box buttons included. J9_APP_PATH still overrides that folder.
void TestViewerTexts::programFolderAsTheServerFindsIt_data()
{
    QTest::addColumn<bool>("overridden");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("user's copy, Deutsch") << false << "Deutsch" << "2 Dateien konnten nicht gelesen werden."
                                         << QStringList{"&Ja", "&Nein"};
    QTest::newRow("user's copy, English") << false << "English" << "2 files could not be read."
                                         << QStringList{"&Yes", "&No"};
    QTest::newRow("J9_APP_PATH, Deutsch") << true << "Deutsch" << "2 Dateien konnten nicht gelesen werden."
                                         << QStringList{"&Ja", "&Nein"};
}

// The environment is changed only around load() and programFolder(), and it is put back before any
// QCOMPARE. A failing comparison returns from the slot and would otherwise leave the changed
// variables for the slots after it.
void TestViewerTexts::programFolderAsTheServerFindsIt()
{
    QFETCH(bool, overridden);
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);
    QTemporaryDir home;
    // Without the override the folder is $XDG_DATA_HOME/J9_Server, since XDG_DATA_HOME is set to
    // home/data below. The overridden folder lies outside that path, so only J9_APP_PATH can lead
    // to it.
    const QString folder = overridden ? home.path() + "/elsewhere" : home.path() + "/data/J9_Server";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(QStringLiteral(J9_SOURCE_DIR "/data/Language"), folder + "/Language"));
    QFile ini(folder + "/Webcam.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Options]\r\nLanguage=" + language.toUtf8() + "\r\n");
    // Closing flushes the written settings before load() reads them.
    ini.close();
    // qgetenv gives a null array for an unset variable, which the later restore of J9_APP_PATH
    // tests with isNull().
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray appPath = qgetenv("J9_APP_PATH");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    if (overridden)
        qputenv("J9_APP_PATH", QFile::encodeName(folder));
    else
        qunsetenv("J9_APP_PATH");
    // load() is used here instead of loadFrom(), so the program folder comes from the environment.
    viewertexts::load();
    const QString found = viewertexts::programFolder();
    qputenv("XDG_DATA_HOME", dataHome);
    if (appPath.isNull())
        qunsetenv("J9_APP_PATH");
    else
        qputenv("J9_APP_PATH", appPath);
    QCOMPARE(found, folder);
    QCOMPARE(viewertexts::unreadableCount(2), text);

    // Qt's own translations for the viewer's locale must install successfully, so that the
    // standard Yes and No buttons carry translated captions.
    QtTranslations qt;
    QVERIFY(qt.apply(viewertexts::qtLocale()));
    QMessageBox box(QMessageBox::Question, "Imagoria", viewertexts::trashQuestion(1),
                    QMessageBox::Yes | QMessageBox::No);
    // The captions keep their ampersand, which marks the keyboard shortcut.
    QCOMPARE((QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()}), buttons);
}

QTEST_MAIN(TestViewerTexts)
#include "tst_viewertexts.moc"
