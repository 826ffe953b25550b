// The slide show while the next slide is a phone's progressive photo (12000 x 9000) still
// being decoded: the keys act at once, the slide waits for its picture, steps taken meanwhile
// are kept, a small slide gone to shows without waiting for the photo, and pictures kept are
// not decoded again. The decode is held at will on its worker thread, so nothing depends on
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

// Small slides with the phone's photo among them (the second of three unless told). Its
// thumbnail is made small at once: the tests are about the slide show's decode, and the
// browser's would only cost time.
struct Rig {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<PictureView> view;
    int photoAt = 1;

    QString path(int i) const { return dir.path() + QString("/s%1.jpg").arg(i); }
    void open(const QString &photo, int count = 3, int photoIndex = 1)
    {
        photoAt = photoIndex;
        for (int i = 0; i < count; ++i) {
            if (i != photoAt)
                QVERIFY(fixtures::writeJpeg(path(i), QSize(160, 120), fixtures::colourOf(i)));
        }
        QVERIFY(QFile::copy(photo, path(photoAt)));
        ViewerServices s;
        s.prompts = &prompts;
        s.makeThumbnail = [photo = path(photoAt)](const QString &p) {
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

QColor colourOfSlide(int i, int photoAt = 1)
{
    return i == photoAt ? PhoneColour : fixtures::colourOf(i);
}

// The files a show's decodes were started for, logged by its decode hook on the worker threads;
// the hook then hands each on to `next`, when there is one.
class DecodeLog {
public:
    workertask::Hook hook(workertask::Hook next = {}) const
    {
        return [state = m_state, next = std::move(next)](const QString &path) {
            {
                const QMutexLocker lock(&state->mutex);
                state->decoded << QFileInfo(path).fileName();
            }
            if (next)
                next(path);
        };
    }
    QStringList files() const
    {
        const QMutexLocker lock(&m_state->mutex);
        return m_state->decoded;
    }
    // No file was decoded twice, and every decode the show started was logged.
    bool eachOnce(const SlideDecoder &decoder) const
    {
        const QStringList all = files();
        return QSet<QString>(all.begin(), all.end()).size() == all.size() && decoder.decodes() == all.size();
    }

private:
    struct State {
        QMutex mutex;
        QStringList decoded;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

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
    void smallSlideShowsBesideAHeldPhotoDecode_data();
    void smallSlideShowsBesideAHeldPhotoDecode();
    void pauseThenSpaceDecodesNoFileTwice();
    void photoTwoKeysAwayDecodesOnce_data();
    void photoTwoKeysAwayDecodesOnce();
    void slidesOfLargePhotosAreEachDecodedOnce();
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
// before it staying until then. B presses while a photo decodes each move one slide back at
// once; the show then lands on the last one asked for, and never shows a slide twice in a row
// or a wrong one.
void TestSlideShowPhoto::slideWaitsForItsDecodeAndStepsAreKept()
{
    WorkerGate gate;
    Rig rig;
    rig.open(photo(), 7);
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

    // Stopped on the photo, then F three times: to where the photo is no longer near.
    QVERIFY(QTest::qWaitFor([&] { return !show->controller().busy(); }, 30000));
    pressKey(show, Qt::Key_Pause);
    for (int k : {2, 3, 4}) {
        pressKey(show, Qt::Key_F);
        QVERIFY(QTest::qWaitFor([&] { return shown.last() == k && !show->controller().timerOn(); }, 30000));
    }
    // Two back, and the photo is decoded ahead again, for the next B; held, B goes to it and
    // waits, and a second B moves on at once.
    for (int k : {3, 2}) {
        pressKey(show, Qt::Key_B);
        QVERIFY(QTest::qWaitFor([&] { return shown.last() == k && !show->controller().timerOn(); }, 30000));
    }
    QVERIFY(gate.waitEntered());
    pressKey(show, Qt::Key_B);
    QVERIFY(QTest::qWaitFor([&] { return show->waitingForSlide(); }, 30000));
    QCOMPARE(show->controller().slideIndex(), 1);
    pressKey(show, Qt::Key_B);
    QCOMPARE(show->controller().slideIndex(), 0);
    QVERIFY(show->decoder().decoding());
    QCOMPARE(shown.size(), 7);
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 8; }, 60000));
    gate.letGo();
    QVERIFY(QTest::qWaitFor([&] { return !show->decoder().decoding(); }, 60000));
    QTest::qWait(200);
    show->cmd_exit_Click();
    QCOMPARE(shown, (QList<int>{0, 1, 2, 3, 4, 3, 2, 0}));
    for (int k = 0; k < shown.size(); ++k)
        QVERIFY2(fixtures::closeTo(colours[k], colourOfSlide(shown[k]), 20), qPrintable(QString::number(k)));
}

// Five small slides with the photo third, the show started on the second: as soon as it shows,
// the photo is decoded ahead and held there. Keys that lead to a small slide show it while the
// photo's decode is still held: the small slide is decoded beside it before its key comes, and
// the photo's decode is stopped when the photo is no longer kept.
void TestSlideShowPhoto::smallSlideShowsBesideAHeldPhotoDecode_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("target");
    QTest::newRow("B") << QList<int>{Qt::Key_Pause, Qt::Key_B} << 0;
    QTest::newRow("F twice") << QList<int>{Qt::Key_Pause, Qt::Key_F, Qt::Key_F} << 3;
    QTest::newRow("Pause twice, Space") << QList<int>{Qt::Key_Pause, Qt::Key_Pause, Qt::Key_Space} << 0;
}

void TestSlideShowPhoto::smallSlideShowsBesideAHeldPhotoDecode()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, target);
    WorkerGate gate;
    Rig rig;
    rig.open(photo(), 5, 2);
    rig.view->pressFrame(1, Qt::LeftButton, Qt::NoModifier);
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    show->decoder().setDecodeHook(gate.holding(rig.path(2)));
    QList<int> shown;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) { shown << i; });
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 1; }, 30000));
    QCOMPARE(shown, QList<int>{1});
    QVERIFY(gate.waitEntered());
    QVERIFY(QTest::qWaitFor([&] { return !show->controller().busy(); }, 30000));

    for (qsizetype k = 0; k + 1 < keys.size(); ++k)
        pressKey(show, Qt::Key(keys[k]));
    // Decoded beside the held photo before the key that leads to it.
    const bool ready = QTest::qWaitFor([&] { return show->decoder().holds(rig.path(target)); }, 10000);
    pressKey(show, Qt::Key(keys.last()));
    const bool reached = QTest::qWaitFor([&] { return shown.last() == target; }, 10000);
    QVERIFY(show->decoder().decoding());  // the photo's decode is still held
    gate.letGo();
    QVERIFY2(ready, "the slide one key away was not decoded beside the photo");
    QVERIFY2(reached, "the slide waited for the photo's decode");
    QVERIFY(fixtures::closeTo(centreOf(show->slide()->image()), colourOfSlide(target, 2)));
    QCOMPARE(shown, (QList<int>{1, target}));
    show->cmd_exit_Click();
}

// Running on the slide before the photo, Pause then Space: the slide on screen shows once
// more from its kept picture while the photo's decode is held, then the photo and the slide
// after it; every file is decoded once.
void TestSlideShowPhoto::pauseThenSpaceDecodesNoFileTwice()
{
    WorkerGate gate;
    Rig rig;
    rig.open(photo(), 5, 2);
    rig.view->pressFrame(1, Qt::LeftButton, Qt::NoModifier);
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    const DecodeLog log;
    show->decoder().setDecodeHook(log.hook(gate.holding(rig.path(2))));
    QList<int> shown;
    QList<QColor> colours;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) {
        shown << i;
        colours << centreOf(show->slide()->image());
    });
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 1; }, 30000));
    QVERIFY(gate.waitEntered());
    QVERIFY(QTest::qWaitFor([&] { return !show->controller().busy(); }, 30000));

    pressKey(show, Qt::Key_Pause);
    pressKey(show, Qt::Key_Space);
    const bool again = QTest::qWaitFor([&] { return shown.size() == 2; }, 10000);
    gate.letGo();
    QVERIFY2(again, "the slide on screen waited for the photo's decode");
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 4; }, 60000));
    show->cmd_exit_Click();
    QCOMPARE(shown, (QList<int>{1, 1, 2, 3}));
    for (int k = 0; k < shown.size(); ++k)
        QVERIFY2(fixtures::closeTo(colours[k], colourOfSlide(shown[k], 2), 20), qPrintable(QString::number(k)));
    QVERIFY2(log.eachOnce(show->decoder()), qPrintable(log.files().join(u',')));
}

// Seven small slides with the photo fourth, the show started on the second: when the third is
// the slide to show, the photo is decoded ahead, held there. Pause leaves the photo two keys
// away, where it is still kept: its decode runs on, and the keys that lead back to it find it
// under way rather than starting it again.
void TestSlideShowPhoto::photoTwoKeysAwayDecodesOnce_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("slides");
    QTest::newRow("Pause, F, F") << QList<int>{Qt::Key_Pause, Qt::Key_F, Qt::Key_F} << QList<int>{1, 2, 3};
    QTest::newRow("Pause, Space") << QList<int>{Qt::Key_Pause, Qt::Key_Space} << QList<int>{1, 1, 2, 3};
}

void TestSlideShowPhoto::photoTwoKeysAwayDecodesOnce()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, slides);
    WorkerGate gate;
    Rig rig;
    rig.open(photo(), 7, 3);
    rig.view->pressFrame(1, Qt::LeftButton, Qt::NoModifier);
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    const DecodeLog log;
    show->decoder().setDecodeHook(log.hook(gate.holding(rig.path(3))));
    QList<int> shown;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) { shown << i; });
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 1; }, 30000));
    QVERIFY(gate.waitEntered());
    QVERIFY(QTest::qWaitFor([&] { return !show->controller().busy(); }, 30000));

    // Each key once the one before has done what it does (a step, once its slide shows), and
    // the slides it names have been named to the decoder, as between a user's keys.
    for (qsizetype k = 0; k < keys.size(); ++k) {
        pressKey(show, Qt::Key(keys[k]));
        QCoreApplication::processEvents();
        if (k + 1 < keys.size())
            QVERIFY(QTest::qWaitFor([&] { return !show->controller().busy() && !show->controller().stepping(); }, 30000));
    }
    QCOMPARE(log.files().count("s3.jpg"), 1);  // not started again while it is held
    gate.letGo();
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == slides.size() && !show->decoder().decoding(); }, 60000));
    show->cmd_exit_Click();
    QCOMPARE(shown, slides);
    QCOMPARE(log.files().count("s3.jpg"), 1);
    QCOMPARE(show->decoder().stoppedDecodes(), 0);
}

// Six slides of 6000 x 4000 (each 91.5 MiB decoded, within Qt's one-picture limit), the show
// started on the third and stopped there: F, B, F and B each find their slide decoded before
// the key, and every file is decoded once.
void TestSlideShowPhoto::slidesOfLargePhotosAreEachDecodedOnce()
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << dir.filePath(QString("l%1.jpg").arg(i));
        QVERIFY(fixtures::writeFile(paths.last(), jpegfixtures::encode(QSize(6000, 4000), fixtures::colourOf(i))));
    }
    ScriptedPrompts prompts;
    ViewerServices services;
    services.prompts = &prompts;
    services.makeThumbnail = [](const QString &) {
        QImage tile(100, 75, QImage::Format_RGB32);
        tile.fill(Qt::gray);
        return ThumbnailResult{tile, QSize(6000, 4000), {}};
    };
    PictureView view(dir.path(), services);
    view.setSlideScreen(QSize(320, 240));
    view.show();
    QVERIFY(QTest::qWaitFor([&] { return view.loadFinished(); }, 30000));
    view.pressFrame(2, Qt::LeftButton, Qt::NoModifier);
    view.btnPlay_Click();
    frmSlideShow *show = view.slideShow();
    const DecodeLog log;
    show->decoder().setDecodeHook(log.hook());
    QList<int> shown;
    QList<QColor> colours;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) {
        shown << i;
        colours << centreOf(show->slide()->image());
    });
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 1; }, 60000));
    pressKey(show, Qt::Key_Pause);
    QVERIFY(QTest::qWaitFor([&] { return !show->decoder().decoding(); }, 60000));

    const QList<QPair<Qt::Key, int>> steps{{Qt::Key_F, 3}, {Qt::Key_B, 2}, {Qt::Key_F, 3}, {Qt::Key_B, 2}};
    for (const auto &[key, target] : steps) {
        QVERIFY2(show->decoder().holds(paths[target]), qPrintable(QString("slide %1 not kept").arg(target)));
        const qsizetype before = shown.size();
        pressKey(show, key);
        QVERIFY(QTest::qWaitFor([&] { return shown.size() == before + 1 && !show->controller().timerOn(); }, 30000));
        QCOMPARE(shown.last(), target);
        QVERIFY(QTest::qWaitFor([&] { return !show->decoder().decoding(); }, 60000));
    }
    show->cmd_exit_Click();
    QCOMPARE(shown, (QList<int>{2, 3, 2, 3, 2}));
    for (int k = 0; k < shown.size(); ++k)
        QVERIFY2(fixtures::closeTo(colours[k], fixtures::colourOf(shown[k]), 20), qPrintable(QString::number(k)));
    QVERIFY2(log.eachOnce(show->decoder()), qPrintable(log.files().join(u',')));
}

QTEST_MAIN(TestSlideShowPhoto)
#include "tst_slideshowphoto.moc"
