// The tray menu: rows by height, the highlight drawn only when the row changes, the release
// that runs a row (and the one after leaving that runs none), the viewer's start, the greyed
// home page row, and the mouse ignored while the overlay page updates.
#include "common/AppState.h"
#include "mainwindow/frmMenue.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The strips are flat colours, so one sampled pixel tells a normal row from a highlighted one.
const QColor kNormal(255, 255, 255);
const QColor kHighlight(200, 0, 0);

// The menu takes its 150x84 size from this picture: three rows of 28 pixels.
QImage strip(const QColor &colour)
{
    QImage img(150, 84, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Builds a shown menu whose outside actions only append entries to `ran`, so each test reads what
// a release started.
struct MenuRig {
    QTemporaryDir dir;
    QStringList ran;
    QString homePage;
    frmMenue *menu = nullptr;

    MenuRig()
    {
        AppState::resetForTests();
        // The app path is a fresh temporary folder, so the viewer is found only when a test
        // creates its file.
        app().setAppPath(dir.path());
        frmMenue::Env env;
        env.restoreMain = [this] { ran << QStringLiteral("restore"); };
        // Captions come back as "section/key", for example "Menue/Open", which shows which
        // language key each row asked for.
        env.text = [](const QString &section, const QString &key) { return section + u'/' + key; };
        env.savePath = [] { return QStringLiteral("/home/me/my pictures/"); };
        // The home page is read through this callback, so a test can change it and load the menu
        // again.
        env.homePage = [this] { return homePage; };
        // Each start is one entry, program and arguments joined by '|'. A space inside an argument
        // therefore stays inside one entry.
        env.startProgram = [this](const QString &program, const QStringList &args) {
            ran << program + u'|' + args.join(u'|');
            return true;
        };
        env.openAddress = [this](const QString &address) {
            ran << QStringLiteral("open ") + address;
            return true;
        };
        env.normal = strip(kNormal);
        env.highlighted = strip(kHighlight);
        menu = new frmMenue(std::move(env));
        menu->Form_Load();
        // The bottom-right corner goes to the pointer: 600 - 150 = 450 and 500 - 84 = 416, as
        // rowsFromTheStripPicture checks.
        menu->popupAt(QPoint(600, 500));
    }
    ~MenuRig() { delete menu; }

    // Rows are 28 pixels high; the middle of row r.
    static QPoint rowPoint(int r) { return QPoint(100, 28 * r + 14); }
    // grab() draws the widget as it is now, so the colour read is what the user would see.
    QColor colourAt(QPoint p) const { return menu->grab().toImage().pixelColor(p); }
    void move(QPoint p) { QTest::mouseMove(menu, p); }
    void release(QPoint p) { QTest::mouseRelease(menu, Qt::LeftButton, {}, p); }
};
} // namespace

class TestFrmMenue : public QObject {
    Q_OBJECT
private slots:
    void placeAt_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("at");
        // Screen 1280x1024, menu 150x84. Near the bottom right the menu goes up and left, 1270 -
        // 150 = 1120 and 1015 - 84 = 931. Near the top or left edge the pointer's coordinate is
        // kept instead.
        QTest::newRow("tray at the bottom right") << QPoint(1270, 1015) << QPoint(1120, 931);
        QTest::newRow("tray at the top right") << QPoint(1270, 8) << QPoint(1120, 8);
        QTest::newRow("tray at the top left") << QPoint(10, 8) << QPoint(10, 8);
        QTest::newRow("tray at the bottom left") << QPoint(10, 1015) << QPoint(10, 931);
        QTest::newRow("pointer on the very edge") << QPoint(1279, 1023) << QPoint(1129, 939);
    }

    void placeAt()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, at);
        const QRect screen(0, 0, 1280, 1024);
        const QPoint placed = frmMenue::placeAt(pointer, QSize(150, 84), screen);
        QCOMPARE(placed, at);
        // Each placement must leave the whole menu on the screen.
        QVERIFY(screen.contains(QRect(placed, QSize(150, 84))));
    }

    void rowsFromTheStripPicture()
    {
        MenuRig rig;
        // Both are 15 times the pixel sizes: 150 × 15 = 2250 and 28 × 15 = 420.
        QCOMPARE(rig.menu->MenuWidth(), 2250);
        QCOMPARE(rig.menu->RowHeight(), 420);
        QCOMPARE(rig.menu->size(), QSize(150, 84));
        // Bottom-right corner at the pointer.
        QCOMPARE(rig.menu->pos(), QPoint(450, 416));
        QVERIFY(rig.menu->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(rig.menu->caption(0)->text(), QStringLiteral("Menue/Open"));
        QCOMPARE(rig.menu->caption(4)->text(), QStringLiteral("Menue/Imagoria"));
        // Row 2's caption is fixed text and is not looked up through env.text.
        QCOMPARE(rig.menu->caption(2)->text(), QStringLiteral("Corvala"));
        // Both points lie in row 1 (y 28 to 55); caption 4 sits one pixel right of and below
        // caption 1.
        QCOMPARE(rig.menu->caption(1)->pos(), QPoint(42, 38));
        QCOMPARE(rig.menu->caption(4)->pos(), QPoint(43, 39));
    }

    void rowAt_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("row");
        // Row r covers the open interval from 420·r to 420·(r+1). Every multiple of 420, including
        // 0 and 1260, gives -1, so 1259 is still row 2 and 420 is no row.
        QTest::newRow("top edge") << 0.0 << -1;
        QTest::newRow("row 0") << 1.0 << 0;
        QTest::newRow("end of row 0") << 419.0 << 0;
        QTest::newRow("boundary 0/1") << 420.0 << -1;
        QTest::newRow("row 1") << 421.0 << 1;
        QTest::newRow("boundary 1/2") << 840.0 << -1;
        QTest::newRow("row 2") << 1259.0 << 2;
        QTest::newRow("bottom edge") << 1260.0 << -1;
    }
    void rowAt()
    {
        QFETCH(double, y);
        QFETCH(int, row);
        QCOMPARE(frmMenue::rowAt(y, 420), row);
    }

    void highlightFollowsTheRowAndRepaintsOnlyOnAChange()
    {
        MenuRig rig;
        // The point (5, 42) lies in row 1, because 42 = 28 + 14.
        QCOMPARE(rig.colourAt(QPoint(5, 42)), kNormal);
        rig.move(MenuRig::rowPoint(0));
        rig.move(MenuRig::rowPoint(1));
        // Two moves into two different rows give two repaints.
        QCOMPARE(rig.menu->highlightRepaints(), 2);
        QCOMPARE(rig.colourAt(QPoint(5, 42)), kHighlight);
        QCOMPARE(rig.colourAt(QPoint(5, 14)), kNormal);
        QCOMPARE(rig.colourAt(QPoint(5, 70)), kNormal);
        // Moving within row 1 draws nothing anew.
        rig.move(QPoint(20, 35));
        rig.move(QPoint(140, 50));
        QCOMPARE(rig.menu->highlightRepaints(), 2);
        QCOMPARE(rig.menu->SelectedRow(), 1);
        // The top edge counts as outside: the highlight goes, the selected row stays.
        rig.menu->Form_MouseMove(300, 0);
        QCOMPARE(rig.colourAt(QPoint(5, 42)), kNormal);
        QVERIFY(!rig.menu->rowHovered(1));
        QCOMPARE(rig.menu->SelectedRow(), 1);
    }

    void releaseRunsTheRowOnce()
    {
        MenuRig rig;
        rig.move(MenuRig::rowPoint(0));
        // Row 0 runs restoreMain once, and the menu hides after the release.
        rig.release(MenuRig::rowPoint(0));
        QCOMPARE(rig.ran, QStringList{QStringLiteral("restore")});
        QVERIFY(!rig.menu->isVisible());
    }

    void releaseAfterLeavingRunsNothing()
    {
        MenuRig rig;
        rig.move(MenuRig::rowPoint(1));
        // x 160 is past the menu's 150-pixel width.
        rig.move(QPoint(160, 40));  // right of the menu
        rig.release(QPoint(160, 40));
        QVERIFY(rig.ran.isEmpty());
        // The corner under the pointer, where the menu opens, is outside too.
        rig.release(QPoint(150, 84));
        QVERIFY(rig.ran.isEmpty());
    }

    void viewerGetsThePictureFolderAsOneArgument()
    {
        MenuRig rig;
        // An empty file is enough; only its presence is needed.
        QFile viewer(rig.dir.filePath(QStringLiteral("Imagoria")));
        QVERIFY(viewer.open(QIODevice::WriteOnly));
        viewer.close();
        rig.move(MenuRig::rowPoint(1));
        rig.release(MenuRig::rowPoint(1));
        // The folder arrives whole in one entry, space included, with no prompt shown.
        QCOMPARE(rig.ran, QStringList{rig.dir.filePath(QStringLiteral("Imagoria")) + "|/home/me/my pictures/"});
        QVERIFY(app().scriptedPrompts().asked.isEmpty());
    }

    void missingViewerGivesFehler28()
    {
        // No viewer file exists here, so nothing starts and the prompt with key "main/Fehler28" is
        // recorded instead.
        MenuRig rig;
        rig.move(MenuRig::rowPoint(1));
        rig.release(MenuRig::rowPoint(1));
        QVERIFY(rig.ran.isEmpty());
        QCOMPARE(app().scriptedPrompts().asked, QStringList{QStringLiteral("main/Fehler28")});
    }

    void homePageRow_data()
    {
        QTest::addColumn<QString>("homePage");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<bool>("highlighted");
        // With a home page, row 2 highlights and opens it. With none, row 2 neither highlights nor
        // runs anything.
        QTest::newRow("set") << QStringLiteral("http://127.0.0.1/home") << QStringList{"open http://127.0.0.1/home"}
                             << true;
        QTest::newRow("none: greyed") << QString() << QStringList{} << false;
    }
    void homePageRow()
    {
        QFETCH(QString, homePage);
        QFETCH(QStringList, ran);
        QFETCH(bool, highlighted);
        MenuRig rig;
        rig.homePage = homePage;
        // Form_Load runs again so the menu picks up the home page set just above.
        rig.menu->Form_Load();
        rig.move(MenuRig::rowPoint(2));
        // (5, 70) lies in row 2, because 70 = 2 × 28 + 14.
        QCOMPARE(rig.colourAt(QPoint(5, 70)) == kHighlight, highlighted);
        rig.release(MenuRig::rowPoint(2));
        QCOMPARE(rig.ran, ran);
    }

    void overlayUpdateHoldsTheMenuStill()
    {
        MenuRig rig;
        // While the overlay updates, moves neither repaint nor select and releases run nothing;
        // the flag is cleared again at the end.
        app().flags.OverlayUpdating = true;
        rig.move(MenuRig::rowPoint(1));
        rig.release(MenuRig::rowPoint(1));
        QCOMPARE(rig.menu->highlightRepaints(), 0);
        QVERIFY(rig.ran.isEmpty());
        QVERIFY(rig.menu->isVisible());
        app().flags.OverlayUpdating = false;
    }
};

QTEST_MAIN(TestFrmMenue)
#include "tst_frmmenue.moc"
