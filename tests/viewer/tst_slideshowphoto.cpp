// The slide show while the next slide is a phone's progressive photo (12000 x 9000) still
// being decoded: the keys act at once, the slide waits for its picture, and steps taken
// meanwhile are kept. The decode is held at will on its worker thread, so nothing depends on
// how fast the machine decodes.
#include "helpers/JpegFixtures.h"
#include "helpers/PictureFixtures.h"
#include "helpers/WorkerGate.h"
#include "viewer/PictureView.h"
#include "viewer/SlideCanvas.h"
#include "viewer/Thumbnails.h"
#include "viewer/frmSlideShow.h"

#include <QtTest>

#include <memory>

namespace {

constexpr QSize PhoneSize(12000, 9000);
const QColor PhoneColour(200, 40, 210);

// Three small slides with the phone's photo second. Its thumbnail is made small at once: the
// tests are about the slide show's decode, and the browser's would only cost time.
struct Rig {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<PictureView> view;

    QString path(int i) const { return dir.path() + QString("/s%1.jpg").arg(i); }
    void open(const QString &photo)
    {
        for (int i : {0, 2})
            QVERIFY(fixtures::writeJpeg(path(i), QSize(160, 120), fixtures::colourOf(i)));
        QVERIFY(QFile::copy(photo, path(1)));
        ViewerServices s;
        s.prompts = &prompts;
        s.makeThumbnail = [photo = path(1)](const QString &p) {
            if (p != photo)
                return ThumbnailMaker::make(p);
            QImage tile(100, 75, QImage::Format_RGB32);
            tile.fill(PhoneColour);
            return ThumbnailResult{tile, PhoneSize, {}};
        };
        view = std::make_unique<PictureView>(dir.path(), s);
        view->setSlideScreen(QSize(320, 240));
        view->show();
        QVERIFY(QTest::qWaitFor([this] { return view->loadFinished(); }, 30000));
    }
};

QColor centreOf(const QImage &img)
{
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

QColor colourOfSlide(int i)
{
    return i == 1 ? PhoneColour : fixtures::colourOf(i);
}

// The window's keys go to its focus widget, as a user's do.
void pressKey(QWidget *window, Qt::Key key)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}


} // namespace

class TestSlideShowPhoto : public QObject {
    Q_OBJECT
    QTemporaryDir m_phone;  // the photo, written once

    QString photo() const { return m_phone.filePath("phone.jpg"); }

private slots:
    void initTestCase();
    void keysActWhileAPhotoDecodes();
    void slideWaitsForItsDecodeAndStepsAreKept();
};

void TestSlideShowPhoto::initTestCase()
{
    jpegfixtures::Options progressive;
    progressive.progressive = true;
    QVERIFY(fixtures::writeFile(photo(), jpegfixtures::encode(PhoneSize, PhoneColour, progressive)));
}

// While the next slide is a phone's progressive photo still being decoded, Stop, Play and Esc
// act at once: Esc closes the show before the decode ends, and its picture is never shown.
void TestSlideShowPhoto::keysActWhileAPhotoDecodes()
{
    WorkerGate gate;
    Rig rig;
    rig.open(photo());
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    show->decoder().setDecodeHook(gate.holding(rig.path(1)));
    QList<int> shown;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) { shown << i; });
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 1; }, 30000));
    QVERIFY(gate.waitEntered());  // the photo is decoded ahead, and held there

    pressKey(show, Qt::Key_Pause);
    QVERIFY(!show->controller().timerOn());
    QVERIFY(show->stepButtonsEnabled());
    pressKey(show, Qt::Key_Space);
    QVERIFY(show->controller().timerOn());
    QVERIFY(!show->stepButtonsEnabled());
    pressKey(show, Qt::Key_Escape);
    QVERIFY(!show->isVisible());
    QVERIFY(rig.view->isVisible());
    QVERIFY(show->decoder().decoding());  // closed while the photo still decodes

    gate.letGo();
    QVERIFY(QTest::qWaitFor([&] { return !show->decoder().decoding(); }, 60000));
    QCoreApplication::processEvents();
    QCOMPARE(shown, QList<int>{0});
    QVERIFY(!show->decoder().holds(rig.path(1)));  // a closed show keeps no picture
}

// A slide whose photo is not decoded when its turn comes shows as soon as it is, the slide
// before it staying until then. F presses while a photo decodes each move one slide on at
// once; the show then lands on the last one asked for, and never shows a slide twice in a row
// or a wrong one.
void TestSlideShowPhoto::slideWaitsForItsDecodeAndStepsAreKept()
{
    WorkerGate gate;
    Rig rig;
    rig.open(photo());
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    show->decoder().setDecodeHook(gate.holding(rig.path(1)));
    QList<int> shown;
    QList<QColor> colours;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) {
        shown << i;
        colours << centreOf(show->slide()->image());
    });
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 1; }, 30000));
    QVERIFY(gate.waitEntered());
    QVERIFY(QTest::qWaitFor([&] { return show->waitingForSlide(); }, 30000));
    QCOMPARE(shown, QList<int>{0});
    QVERIFY(fixtures::closeTo(centreOf(show->slide()->image()), colourOfSlide(0)));
    gate.letGo();
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 2; }, 60000));
    QCOMPARE(shown.last(), 1);

    // Stopped on the photo, then F, F: the next slide, then over the end to the first.
    QVERIFY(QTest::qWaitFor([&] { return !show->controller().busy(); }, 30000));
    pressKey(show, Qt::Key_Pause);
    for (int k : {2, 0}) {
        pressKey(show, Qt::Key_F);
        QVERIFY(QTest::qWaitFor([&] { return shown.last() == k && !show->controller().timerOn(); }, 30000));
    }
    // The photo is decoded ahead again, for the next F; held, F goes to it and waits, and a
    // second F moves on at once.
    QVERIFY(gate.waitEntered());
    pressKey(show, Qt::Key_F);
    QVERIFY(QTest::qWaitFor([&] { return show->waitingForSlide(); }, 30000));
    QCOMPARE(show->controller().slideIndex(), 1);
    pressKey(show, Qt::Key_F);
    QCOMPARE(show->controller().slideIndex(), 2);
    QVERIFY(show->decoder().decoding());
    QCOMPARE(shown.size(), 4);
    gate.letGo();
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 5; }, 60000));
    QVERIFY(QTest::qWaitFor([&] { return !show->decoder().decoding(); }, 60000));
    QTest::qWait(200);
    show->cmd_exit_Click();
    QCOMPARE(shown, (QList<int>{0, 1, 2, 0, 2}));
    for (int k = 0; k < shown.size(); ++k)
        QVERIFY2(fixtures::closeTo(colours[k], colourOfSlide(shown[k]), 20), qPrintable(QString::number(k)));
}

QTEST_MAIN(TestSlideShowPhoto)
#include "tst_slideshowphoto.moc"
