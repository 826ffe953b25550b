// The viewer's own texts follow the language the server is set to, from the shipped files.
#include "viewer/ViewerTexts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestViewerTexts : public QObject {
    Q_OBJECT
private slots:
    void unreadableCount_data();
    void unreadableCount();
    void trashTexts_data();
    void trashTexts();
};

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
    QTemporaryDir app;
    QVERIFY(QFile::link(QStringLiteral(J9_SOURCE_DIR "/data/Language"), app.path() + "/Language"));
    if (!language.isEmpty()) {
        QFile ini(app.path() + "/Webcam.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Options]\r\nLanguage=" + language.toUtf8() + "\r\n");
    }
    viewertexts::loadFrom(app.path());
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

void TestViewerTexts::trashTexts()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, question);
    QFETCH(QString, refused);
    QTemporaryDir app;
    QVERIFY(QFile::link(QStringLiteral(J9_SOURCE_DIR "/data/Language"), app.path() + "/Language"));
    QFile ini(app.path() + "/Webcam.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Options]\r\nLanguage=" + language.toUtf8() + "\r\n");
    ini.close();
    viewertexts::loadFrom(app.path());
    QCOMPARE(viewertexts::trashQuestion(count), question);
    QCOMPARE(viewertexts::trashRefused(count), refused);
}

QTEST_APPLESS_MAIN(TestViewerTexts)
#include "tst_viewertexts.moc"
