// The viewer window on folders of generated pictures, offscreen: the painted grid, the load's
// count and progress, Delete with its markers, Edit, the wheel, and the commands a running
// load ignores.
#include "helpers/PictureFixtures.h"
#include "viewer/PictureView.h"
#include "viewer/SingleInstance.h"
#include "viewer/ThumbnailPane.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/frmPicOptions.h"

#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QWindow>
#include <QtTest>

using namespace viewergeo;

namespace {

// Rig owns a temporary folder and builds a PictureView over it with every outside effect injected:
// prompts answer from a script, opening and trashing only record the path, and choosing a folder
// returns nothing. A test fills the folder with make, may set trash or slowThumbnails, and then
// calls open.
struct Rig {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    QStringList opened;
    QStringList trashed;
    // The default trash records the path and removes the file, reporting whether the removal
    // worked; a test may swap in another one.
    std::function<bool(const QString &)> trash = [this](const QString &p) {
        trashed << p;
        return QFile::remove(p);
    };
    std::unique_ptr<PictureView> view;
    // Set to make each thumbnail take a while, so that a test can act while the load runs.
    bool slowThumbnails = false;

    // Pictures are named p000, p001 and so on, three digits with leading zeros so that listing
    // order equals index order; index 12 gives p012.jpg, coloured colourOf(12).
    void make(int count, QSize size = QSize(320, 240))
    {
        for (int i = 0; i < count; ++i)
            QVERIFY(fixtures::writeJpeg(dir.path() + QString("/p%1.jpg").arg(i, 3, 10, QChar('0')),
                                        size, fixtures::colourOf(i)));
    }
    // With showNow false the window is built, and its decoding starts, but it is not shown, so the
    // load has not yet begun.
    void open(QSize windowSize = QSize(800, 600), bool showNow = true)
    {
        ViewerServices s;
        s.prompts = &prompts;
        // The service calls the member through this at call time, so a trash assigned after
        // construction of the rig still takes effect.
        s.trash = [this](const QString &p) { return trash(p); };
        s.open = [this](const QString &p) {
            opened << p;
            return true;
        };
        // An empty result stands for a cancelled chooser.
        s.chooseFolder = [](QWidget *) { return QString(); };
        if (slowThumbnails)
            s.makeThumbnail = [](const QString &path) {
                // Each thumbnail takes at least 30 ms, which is long enough for a test to catch
                // the load half way.
                QThread::msleep(30);
                return ThumbnailMaker::make(path);
            };
        view = std::make_unique<PictureView>(dir.path(), s);
        view->resize(windowSize);
        if (showNow)
            view->show();
    }
    bool waitLoaded()
    {
        // Not running alone is also true before the load starts and after an abort, so finished
        // must hold as well; the wait allows 60 seconds.
        return QTest::qWaitFor([this] { return !view->loadRunning() && view->loadFinished(); }, 60000);
    }
    QString path(int i) const { return dir.path() + QString("/p%1.jpg").arg(i, 3, 10, QChar('0')); }
};

// The frame is painted with the selected frame picture (its orange border).
bool frameSelectedOnScreen(PictureView &v, int index)
{
    // The point 6 pixels in and 50 down from the frame's corner lies on its border, which must be
    // within a tolerance of 30 of orange.
    const QImage shot = v.pane()->grab().toImage();
    const QColor c = shot.pixelColor(v.pane()->frameRectInPane(index).topLeft() + QPoint(6, 50));
    return fixtures::closeTo(c, QColor(255, 128, 0), 30);
}

} // namespace

class TestPictureView : public QObject {
    Q_OBJECT
private slots:
    void paintedGridShowsEachPicture();
    void picturesDecodedBeforeTheWindowShowsAreTaken();
    void emptyFolder();
    void deleteMovesToTrashWithMarkers();
    void deleteCountsOnlyWhatReallyMoved();
    void editOpensTheAnchor();
    void menuAndCharacteristics();
    void wheelScrollsAfterTheLoad();
    void commandsDuringALoadAreIgnored();
    void closingStopsTheLoad();
    void unreadableFilesAreMarkedAndTheLoadGoesOn();
    void longNamesAreElidedWithAMark();
    void openAndDropChangeFolder();
    void secondInstanceIsRefused();
    void dragBeyondThePaneScrollsAndSelects();
    void hoverTexts();
    void keys();
};

void TestPictureView::paintedGridShowsEachPicture()
{
    Rig rig;
    rig.make(10);
    rig.open();
    QVERIFY(rig.waitLoaded());
    QCOMPARE(rig.view->statusText(), QString("Images: 10"));
    QCOMPARE(rig.view->pathText(), rig.dir.path());
    QVERIFY(!rig.view->progressVisible());
    // The progress bar is hidden once the load ends, but its value stays at the number of
    // pictures.
    QCOMPARE(rig.view->progressValue(), 10);
    // The selection holds one flag for each of the ten pictures.
    QCOMPARE(rig.view->selection().flagCount(), 10);
    ThumbnailPane *pane = rig.view->pane();
    QCOMPARE(pane->frameCount(), 10);
    const QImage shot = pane->grab().toImage();
    for (int i = 0; i < 10; ++i) {
        const QRect frame = pane->frameRectInPane(i);
        QVERIFY(shot.rect().contains(frame));
        // 320 x 240 becomes 98 x 74 at (1, 1) of the thumbnail.
        const QColor centre = shot.pixelColor(frame.topLeft() + QPoint(ThumbLeft + 50, ThumbTop + 38));
        QVERIFY2(fixtures::closeTo(centre, fixtures::colourOf(i)), qPrintable(QString::number(i)));
        // The thumbnail's own corner, outside the picture's one-pixel offset, stays black.
        QCOMPARE(shot.pixelColor(frame.topLeft() + QPoint(ThumbLeft, ThumbTop)), QColor(Qt::black));
    }
}

// The thumbnails start decoding when the window is made; the load that starts when it shows
// takes those already finished, in order.
void TestPictureView::picturesDecodedBeforeTheWindowShowsAreTaken()
{
    Rig rig;
    rig.make(10);
    rig.open(QSize(800, 600), false);
    // The sleep blocks this thread's event loop, so the load cannot take anything meanwhile; only
    // the decoding threads move on.
    QThread::msleep(500);  // time for the decoding threads to finish every picture
    rig.view->show();
    QVERIFY(rig.waitLoaded());
    QCOMPARE(rig.view->pane()->frameCount(), 10);
    QCOMPARE(rig.view->statusText(), QString("Images: 10"));
    const QImage shot = rig.view->pane()->grab().toImage();
    for (int i = 0; i < 10; ++i) {
        const QRect frame = rig.view->pane()->frameRectInPane(i);
        const QColor centre = shot.pixelColor(frame.topLeft() + QPoint(ThumbLeft + 50, ThumbTop + 38));
        QVERIFY2(fixtures::closeTo(centre, fixtures::colourOf(i)), qPrintable(QString::number(i)));
    }
}

void TestPictureView::emptyFolder()
{
    Rig rig;
    rig.open();
    QVERIFY(rig.waitLoaded());
    QCOMPARE(rig.view->statusText(), QString("Images: 0"));
    QCOMPARE(rig.view->pathText(), rig.dir.path());
    QVERIFY(!rig.view->progressVisible());
    QCOMPARE(rig.view->pane()->frameCount(), 0);
    QVERIFY(rig.view->findChild<QWidget *>("Image1")->isVisible());
    // Slide Show on an empty folder tells the user through the prompts instead of starting.
    rig.view->btnPlay_Click();
    QCOMPARE(rig.prompts.asked.last(), QString("There are no image files in this directory."));
}

void TestPictureView::deleteMovesToTrashWithMarkers()
{
    Rig rig;
    rig.make(10);
    rig.open();
    QVERIFY(rig.waitLoaded());
    PictureView &v = *rig.view;
    v.pressFrame(2, Qt::LeftButton, Qt::NoModifier);
    v.pressFrame(4, Qt::LeftButton, Qt::ControlModifier);
    v.pressFrame(7, Qt::LeftButton, Qt::ShiftModifier);
    // Refused: nothing changes.
    rig.prompts.answers << PromptAnswer::No;
    // The queued No refuses the confirmation: the selection, the files and the wheel hook all stay
    // as they were.
    v.btnDelete_Click();
    QCOMPARE(v.selection().selectedIndexes(), (std::vector<int>{2, 4, 7}));
    QVERIFY(rig.trashed.isEmpty());
    QVERIFY(v.wheelHooked());
    // Confirmed: three in the trash, marked, nothing selected.
    rig.prompts.answers << PromptAnswer::Yes;
    v.btnDelete_Click();
    QCOMPARE(rig.trashed, (QStringList{rig.path(2), rig.path(4), rig.path(7)}));
    // The count is of pictures still present: ten less three gives seven, while the three frames
    // stay in the grid with a marker.
    QCOMPARE(v.statusText(), QString("Images: 7"));
    QVERIFY(v.selection().selectedIndexes().empty());
    for (int i : {2, 4, 7})
        QVERIFY(v.pane()->frameDeleted(i));
    QVERIFY(!v.pane()->frameDeleted(3));
    // A deleted picture cannot be clicked; two more go.
    v.pressFrame(4, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(v.selection().selectedIndexes().empty());
    v.pressFrame(0, Qt::LeftButton, Qt::NoModifier);
    v.pressFrame(1, Qt::LeftButton, Qt::ControlModifier);
    rig.prompts.answers << PromptAnswer::Yes;
    v.btnDelete_Click();
    // Two more go: 7 - 2 = 5.
    QCOMPARE(v.statusText(), QString("Images: 5"));
    // The marker is painted in place of the thumbnail.
    const QImage shot = v.pane()->grab().toImage();
    const QRect frame = v.pane()->frameRectInPane(2);
    // At the centre of frame 2 the marker's colour must differ from the picture's by more than the
    // tolerance of 60.
    QVERIFY(!fixtures::closeTo(shot.pixelColor(frame.topLeft() + QPoint(ThumbLeft + 50, ThumbTop + 38)),
                               fixtures::colourOf(2), 60));
    // Refresh lists what is left and counts from zero again.
    v.btnReload_Click();
    QVERIFY(rig.waitLoaded());
    QCOMPARE(v.statusText(), QString("Images: 5"));
    // The deleted count belongs to one load; the five remaining files are listed afresh.
    QCOMPARE(v.deletedCount(), 0);
}

void TestPictureView::deleteCountsOnlyWhatReallyMoved()
{
    Rig rig;
    rig.make(4);
    // No trash for p001: it stays, and is not deleted for good either.
    rig.trash = [&rig](const QString &p) {
        rig.trashed << p;
        return p.endsWith("p001.jpg") ? false : QFile::remove(p);
    };
    rig.open();
    QVERIFY(rig.waitLoaded());
    PictureView &v = *rig.view;
    v.pressFrame(0, Qt::LeftButton, Qt::NoModifier);
    v.pressFrame(1, Qt::LeftButton, Qt::ControlModifier);
    rig.prompts.answers << PromptAnswer::Yes;
    v.btnDelete_Click();
    // Only p000 really went: one deleted, three pictures left, p001 unmarked and named in the
    // message that follows.
    QCOMPARE(v.deletedCount(), 1);
    QCOMPARE(v.statusText(), QString("Images: 3"));
    QVERIFY(QFile::exists(rig.path(1)));
    QVERIFY(!v.pane()->frameDeleted(1));
    QVERIFY(v.pane()->frameDeleted(0));
    QVERIFY(rig.prompts.asked.last().contains("p001.jpg"));
    // A file another program removed is not handed over and not counted.
    QVERIFY(QFile::remove(rig.path(3)));
    rig.trashed.clear();
    v.pressFrame(2, Qt::LeftButton, Qt::NoModifier);
    // dragTo extends the selection from frame 2 to frame 3.
    v.selection().dragTo(3, false);
    rig.prompts.answers << PromptAnswer::Yes;
    v.btnDelete_Click();
    QCOMPARE(rig.trashed, QStringList{rig.path(2)});
    // The count goes from 1 to 2 for p002 alone, yet p003 is marked deleted as well.
    QCOMPARE(v.deletedCount(), 2);
    QVERIFY(v.pane()->frameDeleted(3));
}

void TestPictureView::editOpensTheAnchor()
{
    Rig rig;
    rig.make(5);
    rig.open();
    QVERIFY(rig.waitLoaded());
    PictureView &v = *rig.view;
    // Before any press the anchor is frame 0, so Edit opens p000.
    v.btnBearbeiten_Click();
    QCOMPARE(rig.opened, QStringList{rig.path(0)});
    v.pressFrame(3, Qt::LeftButton, Qt::NoModifier);
    // A double-click opens the picture as Edit does, and the path line and the status switch to
    // that picture, the status showing its name without the extension.
    v.doubleClickFrame(3);
    QCOMPARE(rig.opened.last(), rig.path(3));
    QCOMPARE(v.pathText(), rig.path(3));
    QCOMPARE(v.statusText(), QString("File Name: p003"));
    QFile::remove(rig.path(3));
    // The anchor's file is gone, so Edit opens nothing and the list stays at two.
    v.btnBearbeiten_Click();
    QCOMPARE(rig.opened.size(), 2);
}

void TestPictureView::menuAndCharacteristics()
{
    Rig rig;
    rig.make(3, QSize(64, 48));
    rig.open();
    QVERIFY(rig.waitLoaded());
    PictureView &v = *rig.view;
    // The global position tells the pop-up menu where to open.
    v.pressFrame(1, Qt::RightButton, Qt::NoModifier, v.mapToGlobal(QPoint(50, 50)));
    QMenu *menu = v.thumbnailMenu();
    QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    // The trailing blank in the last text is part of the expected menu text.
    QCOMPARE(texts, (QStringList{"Edit", "Delete", "-", "Characteristics "}));
    menu->actions().at(3)->trigger();
    menu->hide();
    QCOMPARE(v.picInfo(), QString("p001.jpg"));
    QCOMPARE(v.characteristics()->frameCaption(), QString("Characteristics to p001.jpg"));
    // The measurement goes on after the trigger; its end is polled for up to two minutes before
    // the lines are read.
    QTRY_VERIFY_WITH_TIMEOUT(!v.characteristics()->measuring(), 120000);
    QCOMPARE(v.characteristics()->lines()[2], QString("Format: 64 x 48"));
}

void TestPictureView::wheelScrollsAfterTheLoad()
{
    Rig rig;
    rig.make(40, QSize(64, 48));
    rig.open(QSize(400, 400));
    QVERIFY(rig.waitLoaded());
    PictureView &v = *rig.view;
    QScrollBar *bar = v.pane()->scrollBar();
    QVERIFY(bar->isVisible());
    // The maximum must exceed 312 so that the first notch below is not cut short by the end of the
    // range.
    QVERIFY(bar->maximum() > 312);
    QVERIFY(v.wheelHooked());
    // One notch down (-120) scrolls 312 pixels, which is three rows of 104.
    v.turnWheel(-120);
    QCOMPARE(bar->value(), 312);
    // Two notches up would go 624 back from 312; the value stops at 0.
    v.turnWheel(240);
    QCOMPARE(bar->value(), 0);
    // Three rows down, the fourth row starts 4 pixels below the pane's top.
    v.turnWheel(-120);
    const int columns = v.pane()->grid().columns;
    QCOMPARE(v.pane()->frameAtPane(QPoint(10, 10)), 3 * columns);
    // Row 3 begins at 4 + 3 * 104 = 316 in the content, which at scroll value 312 puts it at 4 in
    // the pane.
    QCOMPARE(v.pane()->frameRectInPane(3 * columns).top(), 4);
}

void TestPictureView::commandsDuringALoadAreIgnored()
{
    Rig rig;
    rig.make(60, QSize(640, 480));
    QTemporaryDir other;
    QVERIFY(fixtures::writeJpeg(other.path() + "/x.jpg", QSize(64, 48), Qt::red));
    rig.slowThumbnails = true;
    rig.open();
    // Slow thumbnails of large pictures keep the load running; waiting for the first step shows
    // that it has begun.
    QVERIFY(QTest::qWaitFor([&] { return rig.view->progressValue() >= 1; }, 30000));
    QVERIFY(rig.view->loadRunning());
    QVERIFY(rig.view->progressVisible());
    QVERIFY(!rig.view->wheelHooked());
    // Refresh, opening another folder and dropping one all come while the load runs, and all must
    // leave the folder as it was, still in its resolved form with the trailing slash.
    rig.view->btnReload_Click();
    rig.view->openFolder(other.path());
    rig.view->dropFolders({other.path()});
    QCOMPARE(rig.view->folderPath(), rig.dir.path() + "/");
    QVERIFY(rig.waitLoaded());
    QCOMPARE(rig.view->pane()->frameCount(), 60);
    QCOMPARE(rig.view->statusText(), QString("Images: 60"));
    // Exactly 60 frames and 60 flags, one for each file: the ignored Refresh added nothing.
    QCOMPARE(rig.view->selection().flagCount(), 60);
}

void TestPictureView::closingStopsTheLoad()
{
    Rig rig;
    rig.make(60, QSize(640, 480));
    rig.slowThumbnails = true;
    rig.open();
    QVERIFY(QTest::qWaitFor([&] { return rig.view->progressValue() >= 2; }, 30000));
    QVERIFY(rig.view->loadRunning());
    rig.view->close();
    // The frame count is taken right after close; waiting 100 ms more must not change it, so no
    // step of the load runs after the abort.
    const int frames = rig.view->pane()->frameCount();
    QVERIFY(rig.view->loadAborted());
    QVERIFY(!rig.view->loadRunning());
    QTest::qWait(100);
    QCOMPARE(rig.view->pane()->frameCount(), frames);
    // With 60 slow pictures the load cannot have finished, which is what makes the abort visible.
    QVERIFY(frames < 60);
}

void TestPictureView::unreadableFilesAreMarkedAndTheLoadGoesOn()
{
    // Unreadable files before, between and after the good ones, as a camera folder holds
    // them after a power cut: every good picture shows, every bad one gets its marked frame.
    Rig rig;
    rig.make(7, QSize(64, 48));
    // The bytes of a good picture are kept to make a cut-off copy from them.
    const QByteArray good = [&] {
        QFile f(rig.path(1));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const struct {
        int index;
        QByteArray bytes;
    } bad[] = {{0, QByteArray()}, {3, "not a picture at all"}, {4, good.left(good.size() / 8)},
               {6, QByteArray(3000, char(0x5A))}};
    for (const auto &b : bad) {
        QFile f(rig.path(b.index));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b.bytes);
    }
    rig.open();
    QVERIFY(rig.waitLoaded());
    PictureView &v = *rig.view;
    // No prompt was asked: unreadable files are reported in the notice, not in a box.
    QVERIFY(rig.prompts.asked.isEmpty());
    QCOMPARE(v.pane()->frameCount(), 7);
    QCOMPARE(v.statusText(), QString("Images: 7"));
    // The load ends normally despite the bad files, so the wheel is hooked.
    QVERIFY(v.wheelHooked());
    QVERIFY(v.findChild<QWidget *>("Image1")->isVisible());
    QCOMPARE(v.unreadableNotice(), QString("4 files could not be read."));
    const QImage shot = v.pane()->grab().toImage();
    for (int i = 0; i < 7; ++i) {
        const bool unreadable = i == 0 || i == 3 || i == 4 || i == 6;
        QCOMPARE(v.isUnreadable(i), unreadable);
        const QPoint centre = v.pane()->frameRectInPane(i).topLeft()
            + QPoint(ThumbLeft + ThumbWidth / 2, ThumbTop + 45);
        if (!unreadable)
            QVERIFY2(fixtures::closeTo(shot.pixelColor(centre), fixtures::colourOf(i)),
                     qPrintable(QString::number(i)));
    }
    // An unreadable file's frame is selected and deleted like any other.
    v.pressFrame(3, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(v.selection().isSelected(3));
    rig.prompts.answers << PromptAnswer::Yes;
    v.btnDelete_Click();
    QCOMPARE(rig.trashed, QStringList{rig.path(3)});
    QCOMPARE(v.statusText(), QString("Images: 6"));
    // Refresh reads the folder again and says so once more, without a box.
    v.btnReload_Click();
    QVERIFY(rig.waitLoaded());
    // Once p003 is deleted three unreadable files remain, and the notice counts them again.
    QCOMPARE(v.unreadableNotice(), QString("3 files could not be read."));
    // The one prompt is the delete confirmation; the reload asked nothing.
    QVERIFY(rig.prompts.asked.size() == 1);
}

void TestPictureView::longNamesAreElidedWithAMark()
{
    Rig rig;
    const QString name = QString::fromUtf8("Schöne Grüße aus Köln am Rhein, Sommer 2026.jpg");
    QVERIFY(fixtures::writeJpeg(rig.dir.path() + "/" + name, QSize(64, 48), Qt::red));
    rig.open();
    QVERIFY(rig.waitLoaded());
    PictureView &v = *rig.view;
    v.pressFrame(0, Qt::LeftButton, Qt::NoModifier);
    // The status shows the name without its four-character extension.
    const QString full = "File Name: " + name.chopped(4);
    QCOMPARE(v.statusText(), full);
    // On screen the name ends in "…" where it is cut, and the tooltip holds all of it.
    auto *label = v.findChild<QLabel *>("Textframe");
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    // Everything before the ellipsis is the start of the full status text.
    QVERIFY(full.startsWith(label->text().chopped(1)));
    QCOMPARE(label->toolTip(), full);
    // The path line does the same in a narrow window.
    v.resize(360, 400);
    auto *path = v.findChild<QLabel *>("Pathframe");
    QVERIFY(path->text().endsWith(QChar(0x2026)));
    QCOMPARE(path->toolTip(), rig.dir.path() + "/" + name);
}

void TestPictureView::openAndDropChangeFolder()
{
    Rig rig;
    rig.make(2, QSize(64, 48));
    QTemporaryDir other;
    for (int i = 0; i < 3; ++i)
        QVERIFY(fixtures::writeJpeg(other.path() + QString("/o%1.jpg").arg(i), QSize(64, 48), Qt::red));
    rig.open();
    QVERIFY(rig.waitLoaded());
    PictureView &v = *rig.view;
    // A cancelled chooser, a dropped file and the same folder reload nothing.
    v.btnOpen_Click();
    v.dropFolders({rig.path(0)});
    // The same folder given with its trailing slash counts as unchanged.
    v.openFolder(rig.dir.path() + "/");
    QCOMPARE(v.files().size(), 2);
    // Still two files and the wheel still hooked: none of the three started a load.
    QVERIFY(v.wheelHooked());
    // Dropping two folders shows the first.
    v.dropFolders({other.path(), rig.dir.path()});
    QVERIFY(rig.waitLoaded());
    QCOMPARE(v.folderPath(), other.path() + "/");
    QCOMPARE(v.statusText(), QString("Images: 3"));
    QCOMPARE(v.pathText(), other.path());
}

void TestPictureView::secondInstanceIsRefused()
{
    QTemporaryDir dir;
    const QString lock = dir.path() + "/Imagoria.lock";
    {
        SingleInstance first(lock);
        QVERIFY(first.isFirst());
        // A second instance on the same lock is refused while the first one exists.
        SingleInstance second(lock);
        QVERIFY(!second.isFirst());
    }
    // Both instances end with the block; after that a new one is first again, so the lock does not
    // outlive its holders.
    SingleInstance again(lock);
    QVERIFY(again.isFirst());
    QCOMPARE(SingleInstance::attentionText(), QString("Attention!\n\nImagoria is already open !"));
}

void TestPictureView::dragBeyondThePaneScrollsAndSelects()
{
    Rig rig;
    rig.make(40, QSize(64, 48));
    rig.open(QSize(400, 400));
    QVERIFY(rig.waitLoaded());
    ThumbnailPane *pane = rig.view->pane();
    const QPoint first = pane->frameRectInPane(0).center();
    // The press on frame 0 sets the start of the range that the drag selects.
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, first);
    // Holding the pointer 20 pixels below the pane makes the pane scroll on its own; the wait lets
    // that scrolling run until 300 pixels are passed.
    QTest::mouseMove(pane, QPoint(first.x(), pane->height() + 20));
    QVERIFY(QTest::qWaitFor([pane] { return pane->scrollValue() >= 300; }, 20000));
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(first.x(), pane->height() + 20));
    const int reached = pane->scrollValue();
    QTest::qWait(100);
    QCOMPARE(pane->scrollValue(), reached);  // released: the scrolling stops
    // The range from the first frame to the frame under the pane's lower edge is selected.
    const std::vector<int> selected = rig.view->selection().selectedIndexes();
    QVERIFY(selected.size() > 6);
    QCOMPARE(selected.front(), 0);
    // The selection runs without gaps from frame 0: index k holds frame k.
    for (size_t k = 0; k < selected.size(); ++k)
        QCOMPARE(selected[k], int(k));
}

void TestPictureView::hoverTexts()
{
    Rig rig;
    rig.make(2, QSize(64, 48));
    rig.open();
    QVERIFY(rig.waitLoaded());
    PictureView &v = *rig.view;
    const QColor orange(255, 128, 0), grey(224, 224, 224);
    const QStringList buttons{"btnOpen", "btnDelete", "btnReload", "btnBearbeiten", "btnPlay"};
    const QStringList texts{"Open", "Delete", "Refresh", "Edit", "Slide Show"};
    // The pointer moves as a user's does: through the window, which sends the enter and leave
    // events and the moves to the widget under it (and on to the bar behind a button).
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QWindow *window = v.windowHandle();
    QWidget *bar = v.findChild<QWidget *>("topframe");
    QVERIFY(bar);
    // A point 10 pixels right of and 4 below the top right corner of the last button, checked to
    // be on the bar itself and not on any child.
    const QPoint background = v.findChild<QWidget *>(buttons.last())->geometry().topRight() + QPoint(10, 4);
    QCOMPARE(bar->childAt(background), nullptr);
    // The pointer comes into the window over the bar.
    QCursor::setPos(bar->mapToGlobal(background));
    QTest::mouseMove(window, bar->mapTo(&v, background));
    // On the bar, away from the buttons, the status shows the picture count.
    QCOMPARE(v.statusText(), QString("Images: 2"));
    for (int i = 0; i < buttons.size(); ++i) {
        QWidget *b = v.findChild<QWidget *>(buttons[i]);
        QVERIFY(b);
        // Onto the button from the one before it (the first from the bar), then on across it.
        for (const QPoint at : {b->rect().center(), b->rect().center() + QPoint(3, 2), QPoint(2, 2)}) {
            QTest::mouseMove(window, b->mapTo(&v, at));
            QCOMPARE(v.statusText(), texts[i]);
            QCOMPARE(v.statusColour(), orange);
        }
    }
    // Off the buttons onto the bar: the count is back.
    QTest::mouseMove(window, bar->mapTo(&v, background));
    QCOMPARE(v.statusText(), QString("Images: 2"));
    QCOMPARE(v.statusColour(), grey);
    // Buttons are revisited out of order, going back to the bar in between, so that each leave has
    // to restore the count in grey.
    for (int i : {2, 0}) {
        QWidget *b = v.findChild<QWidget *>(buttons[i]);
        QTest::mouseMove(window, b->mapTo(&v, b->rect().center()));
        QCOMPARE(v.statusText(), texts[i]);
        QTest::mouseMove(window, bar->mapTo(&v, background));
        QCOMPARE(v.statusText(), QString("Images: 2"));
        QCOMPARE(v.statusColour(), grey);
    }
    v.movePointer(1, Qt::NoButton, Qt::NoModifier);
    QCOMPARE(v.statusText(), QString("File Name: p001"));
    QFile::remove(rig.path(1));
    v.movePointer(1, Qt::NoButton, Qt::NoModifier);
    // A frame whose file has gone says so instead of showing the name.
    QCOMPARE(v.statusText(), QString("File Name: deleted picture!"));
    v.movePointer(-1, Qt::NoButton, Qt::NoModifier);
    // After moving to -1 the status is the count again.
    QCOMPARE(v.statusText(), QString("Images: 2"));
}

void TestPictureView::keys()
{
    Rig rig;
    rig.make(10, QSize(64, 48));
    rig.open();
    QVERIFY(rig.waitLoaded());
    PictureView &v = *rig.view;
    v.pressFrame(4, Qt::LeftButton, Qt::NoModifier);
    // Starting from frame 4, Shift with the arrows grows or shrinks the selection: after Down and
    // Right it covers 4 to 6, and Up takes 6 off again.
    QTest::keyClick(&v, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&v, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(v.selection().selectedIndexes(), (std::vector<int>{4, 5, 6}));
    QTest::keyClick(&v, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(v.selection().selectedIndexes(), (std::vector<int>{4, 5}));
    // With Ctrl held too an arrow only moves the cursor.
    QTest::keyClick(&v, Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(v.selection().selectedIndexes(), (std::vector<int>{4, 5}));
    // Frame 5 is painted with the selected frame and frame 6 is not.
    QVERIFY(frameSelectedOnScreen(v, 5));
    QVERIFY(!frameSelectedOnScreen(v, 6));
    rig.prompts.answers << PromptAnswer::Yes;
    // The Delete key asks the same confirmation as the button and trashes both selected pictures:
    // 10 - 2 = 8.
    QTest::keyClick(&v, Qt::Key_Delete);
    QCOMPARE(rig.trashed, (QStringList{rig.path(4), rig.path(5)}));
    QCOMPARE(v.statusText(), QString("Images: 8"));
    QVERIFY(v.wheelHooked());
}

QTEST_MAIN(TestPictureView)
#include "tst_pictureview.moc"
