// The status line is read out after the first activation, except the settings file's traces;
// a cleared line is passed on as well.
#include "mainwindow/helpers/MainTestKit.h"

#include <QTest>

// The line is first set to other text and the voice record cleared, so each row checks a fresh
// change; the two traces stay silent, while "Loading" is still spoken.
class TestStatusSpeech : public QObject {
    Q_OBJECT
private slots:
    void spokenTexts_data()
    {
        QTest::addColumn<bool>("activated");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("spoken");
        QTest::newRow("help text") << true << "Save the settings." << true;
        QTest::newRow("cleared") << true << "" << true;
        QTest::newRow("read trace") << true << "loadfrom inifile: x" << false;
        QTest::newRow("write trace") << true << "write to inifile: x" << false;
        QTest::newRow("Load in capitals") << true << "Loading" << true;
        QTest::newRow("before activation") << false << "Save the settings." << false;
    }

    void spokenTexts()
    {
        QFETCH(bool, activated);
        QFETCH(QString, text);
        QFETCH(bool, spoken);
        MainFixture f;
        f.loaded();
        app().lblmenue.setText(QStringLiteral("something else"));
        f.voice->spoken.clear();
        // Before activation nothing is read out.
        app().flags.MainActivated = activated;
        app().lblmenue.setText(text);
        QCOMPARE(f.voice->spoken.contains(text), spoken);
    }
};

QTEST_MAIN(TestStatusSpeech)
#include "tst_statusspeech.moc"
