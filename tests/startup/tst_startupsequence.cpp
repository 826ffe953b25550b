// The start-up's order: splash, inventory, main window loaded, report, splash gone, main
// window shown, tray icon, focus, welcome.
#include "common/AppState.h"
#include "startup/Splash.h"
#include "startup/StartupSequence.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Scans every top-level widget for a Splash that is currently shown, so it also sees a splash made
// inside StartupSequence that this file holds no pointer to.
bool splashVisible()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Splash *>(w) && w->isVisible())
            return true;
    return false;
}
} // namespace

class TestStartupSequence : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a language name with the welcome text expected as the last call. The third
    // row shows that the match on the name is case-sensitive: "deutsch" gets the English welcome.
    void runsInOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("welcome");
        QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("Welcome to Corvala Tamsel");
        QTest::newRow("Deutsch") << QStringLiteral("Deutsch") << QStringLiteral("Willkommen zu Corvala Tamsel");
        QTest::newRow("case-sensitive") << QStringLiteral("deutsch") << QStringLiteral("Welcome to Corvala Tamsel");
    }
    // Every hook appends one marker to calls, so the single comparison at the end checks both
    // which steps ran and the order they ran in.
    void runsInOrder()
    {
        QFETCH(QString, language);
        QFETCH(QString, welcome);
        QTemporaryDir dir;
        // State is reset per row, so a language or path set by an earlier row cannot carry over.
        AppState::resetForTests();
        app().setAppPath(dir.path());
        app().LanguageName = language;
        QStringList calls;
        StartupHooks h;
        // Wraps the real CheckSystem: the marker records that the splash is visible (1) when the
        // inventory starts, and afterwards the splash's progress bar must stand at its maximum.
        h.CheckSystem = [&](Splash &splash) {
            calls << QStringLiteral("CheckSystem %1").arg(splash.isVisible());
            const QString report = CheckSystem(splash);
            // QCOMPARE returns from the enclosing function on failure; the immediately invoked
            // lambda keeps that bare return out of this lambda, which has to return a QString.
            [&] { QCOMPARE(splash.ProgressBar1()->value(), splash.ProgressBar1()->maximum()); }();
            return report;
        };
        h.systemInfo.loadMain = [&] {
            calls << QStringLiteral("loadMain");
            return true;
        };
        // A 96 dpi, 1024 x 768 screen raises no dpi prompt, so the spoken welcome is the only text
        // that reaches speak.
        h.systemInfo.screen = [] {
            ScreenFacts facts;
            facts.logicalDpiX = 96;
            facts.logicalSize = QSize(1024, 768);
            return facts;
        };
        h.WriteSystemReport = [&](SystemInfo &info) {
            calls << QStringLiteral("WriteSystemReport");
            QVERIFY(info.ScreenLine.startsWith(QStringLiteral("Screen:")));
        };
        h.showMain = [&] { calls << QStringLiteral("showMain splash %1").arg(splashVisible()); };
        h.showTrayIcon = [&] { calls << QStringLiteral("tray"); };
        h.focusMain = [&] { calls << QStringLiteral("focus"); };
        h.speak = [&](const QString &text) { calls << text; };
        StartupSequence sequence(h);
        QVERIFY(sequence.run());
        QCOMPARE(calls, (QStringList{QStringLiteral("CheckSystem 1"), QStringLiteral("loadMain"),
                                     QStringLiteral("WriteSystemReport"), QStringLiteral("showMain splash 0"),
                                     QStringLiteral("tray"), QStringLiteral("focus"), welcome}));
    }

    // Only loadMain and showMain are set. A load that answers false makes run() return false, and
    // the splash is still hidden afterwards.
    void cancelledLoadShowsNothing()
    {
        QTemporaryDir dir;
        AppState::resetForTests();
        app().setAppPath(dir.path());
        bool shown = false;
        StartupHooks h;
        h.systemInfo.loadMain = [] { return false; };
        h.showMain = [&] { shown = true; };
        StartupSequence sequence(h);
        QVERIFY(!sequence.run());
        QVERIFY(!shown);
        QVERIFY(!splashVisible());
    }

    void missingPictureStillSizesTheWindow()
    {
        Splash splash;
        splash.loadPicture(QStringLiteral("/nonexistent/Splash.jpg"));
        splash.fitToPicture();
        QVERIFY(!splash.hasPicture());
        // With no picture loaded, the splash falls back to 400 x 280 and its progress bar shows
        // the loading text; the non-null grab shows that it still paints.
        QCOMPARE(splash.size(), QSize(400, 280));
        QCOMPARE(splash.ProgressBar1()->text(), QStringLiteral("program is loading ..."));
        QVERIFY(!splash.grab().isNull());
    }
};

QTEST_MAIN(TestStartupSequence)
#include "tst_startupsequence.moc"
