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

QTEST_APPLESS_MAIN(TestViewerTexts)
#include "tst_viewertexts.moc"
