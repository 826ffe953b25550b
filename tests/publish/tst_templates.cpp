/*
 * Data-driven Qt tests for the Templates helpers. CutTemplateBlock removes one marked block from
 * page text, and which block it removes depends on the running flag. applyFills replaces
 * placeholder names by working through an ordered list of name/value pairs. Each pair of functions
 * has a _data table of inputs and expected outputs and a test that fetches one row and compares.
 */
#include "publish/Templates.h"

#include <QTest>

using namespace Templates;

class TestTemplates : public QObject {
    Q_OBJECT
private slots:
    void cut_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QByteArray>("expected");
        // Holds both marker pairs. With running true the OFFLINE pair and its contents go, and
        // with false the APPLET pair goes; the newlines around the removed block stay, so b is
        // followed by an empty line.
        const QByteArray both = "a\n<!-- APPLET Start //-->live\n<!-- APPLET Ende //-->\nb\n"
                                "<!-- OFFLINE Start //-->off\n<!-- OFFLINE Ende //-->\nc";
        QTest::newRow("running drops off-line block")
            << both << true << QByteArray("a\n<!-- APPLET Start //-->live\n<!-- APPLET Ende //-->\nb\n\nc");
        QTest::newRow("stopped drops applet block")
            << both << false << QByteArray("a\n\nb\n<!-- OFFLINE Start //-->off\n<!-- OFFLINE Ende //-->\nc");
        // A block whose end marker closes the text leaves only what came before its start marker.
        QTest::newRow("end marker ends the file")
            << QByteArray("x<!-- APPLET Start //-->y<!-- APPLET Ende //-->") << false << QByteArray("x");
        // An end marker placed before the start marker does not count, and without an end after
        // the start nothing is cut.
        QTest::newRow("end only before start stays uncut")
            << QByteArray("<!-- APPLET Ende //-->x<!-- APPLET Start //-->y") << false
            << QByteArray("<!-- APPLET Ende //-->x<!-- APPLET Start //-->y");
        // Markers match only with their exact case.
        QTest::newRow("lower-case marker is no marker")
            << QByteArray("<!-- applet start //-->x<!-- applet ende //-->") << false
            << QByteArray("<!-- applet start //-->x<!-- applet ende //-->");
        // One call removes only the first start/end pair; the second block is left as it is.
        QTest::newRow("only the first of two blocks")
            << QByteArray("<!-- APPLET Start //-->1<!-- APPLET Ende //-->|<!-- APPLET Start //-->2<!-- APPLET Ende //-->")
            << false << QByteArray("|<!-- APPLET Start //-->2<!-- APPLET Ende //-->");
        QTest::newRow("no start marker") << QByteArray("plain") << true << QByteArray("plain");
    }
    void cut()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, running);
        QFETCH(QByteArray, expected);
        QCOMPARE(CutTemplateBlock(text, running), expected);
    }

    void fills_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("every occurrence") << QByteArray("%%ip%% %%ip%% %%ip%%") << QByteArray("1.2.3.4:80 1.2.3.4:80 1.2.3.4:80");
        QTest::newRow("case-sensitive") << QByteArray("%%IP%%") << QByteArray("%%IP%%");
        // With the list below, %%a%% becomes [%%a%%]-%%b%%. Its step does not replace the %%a%% it
        // just wrote, but the later %%b%% step turns %%b%% into B, giving [%%a%%]-B.
        QTest::newRow("value not rescanned by its own step, but by later ones")
            << QByteArray("%%a%%") << QByteArray("[%%a%%]-B");
        // %ip% is replaced last, so the %%ip%% it writes survives, while the %%ip%% already in the
        // text had become the address.
        QTest::newRow("escaped names after the real ones") << QByteArray("%ip% %%ip%%") << QByteArray("%%ip%% 1.2.3.4:80");
    }
    void fills()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        // The rows above rely on these pairs being applied first to last.
        const QList<Fill> f{{"%%ip%%", "1.2.3.4:80"}, {"%%a%%", "[%%a%%]-%%b%%"}, {"%%b%%", "B"}, {"%ip%", "%%ip%%"}};
        QCOMPARE(applyFills(text, f), expected);
    }
};

QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
