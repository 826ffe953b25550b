// Pictures that cost much to decode. A phone's photos (up to 8160 x 6120, baseline and
// progressive) show as thumbnails and as slides, the slides decoded at a reduced size that
// still fills the screen; a progressive file crafted with thousands of empty scans is cut
// short in the thumbnails, the slide show and the characteristics alike, so the rest of its
// folder shows as if it were not there.
#include "helpers/JpegFixtures.h"
#include "helpers/PictureFixtures.h"
#include "imgx/ImgxImage.h"
#include "imgx/JpegFileDecoder.h"
#include "viewer/PictureView.h"
#include "viewer/SlideCanvas.h"
#include "viewer/ThumbnailPane.h"
#include "viewer/SlideDecoder.h"
#include "viewer/SlideTransitions.h"
#include "viewer/Thumbnails.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/ViewerTexts.h"
#include "viewer/frmPicOptions.h"
#include "viewer/frmSlideShow.h"

#include <QCheckBox>
#include <QtTest>

#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

using namespace viewergeo;

namespace {

// Processor time of the whole process, the decoding threads included.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QByteArray progressiveJpeg(QSize size, QColor colour)
{
    jpegfixtures::Options options;
    options.progressive = true;
    return jpegfixtures::encode(size, colour, options);
}

// A progressive picture with this many empty scans appended: far past the decoder's limit,
// and a few seconds of work for a decoder without one.
constexpr int CraftedScans = 40000;

QByteArray craftedJpeg()
{
    return jpegfixtures::withEmptyScans(progressiveJpeg(QSize(800, 600), Qt::red), CraftedScans);
}

struct PhonePicture {
    const char *name;
    QSize size;
    bool progressive;
    QColor colour;
};

const PhonePicture PhonePictures[] = {
    {"7000x5000.jpg", QSize(7000, 5000), false, QColor(220, 30, 30)},
    {"8000x6000.jpg", QSize(8000, 6000), false, QColor(30, 200, 40)},
    {"8160x6120.jpg", QSize(8160, 6120), false, QColor(40, 60, 230)},
    {"8160x6120-progressive.jpg", QSize(8160, 6120), true, QColor(200, 40, 210)},
};

} // namespace

class TestCostlyPictures : public QObject {
    Q_OBJECT
    QTemporaryDir m_phone;  // the phone's pictures, written once

private slots:
    void initTestCase();
    void manyScansAreCutShortEverywhere();
    void folderLoadGoesOnPastManyScans();
    void phonePicturesShowAsThumbnailsAndSlides_data();
    void phonePicturesShowAsThumbnailsAndSlides();
    void phoneFolderPlaysEverySlide();
    void slideDecodeSize_data();
    void slideDecodeSize();
    void cmykPicture();
};

void TestCostlyPictures::initTestCase()
{
    // Written by a child process, so that the encoder's memory does not count in this
    // process's peak, which the tests below measure.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        bool ok = true;
        for (const PhonePicture &p : PhonePictures) {
            jpegfixtures::Options options;
            options.progressive = p.progressive;
            ok = ok && fixtures::writeFile(m_phone.filePath(p.name),
                                           jpegfixtures::encode(p.size, p.colour, options));
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void TestCostlyPictures::manyScansAreCutShortEverywhere()
{
    QTemporaryDir dir;
    const QString crafted = dir.filePath("crafted.jpg");
    QVERIFY(fixtures::writeFile(crafted, craftedJpeg()));
    // The same picture with empty scans within the limit still shows: the scans themselves
    // are accepted, only their number is refused.
    const QString withinLimit = dir.filePath("within.jpg");
    QVERIFY(fixtures::writeFile(withinLimit, jpegfixtures::withEmptyScans(
                                                 progressiveJpeg(QSize(800, 600), Qt::red), 100)));
    const ThumbnailResult good = ThumbnailMaker::make(withinLimit);
    QVERIFY2(!good.thumbnail.isNull(), qPrintable(good.error));
    QVERIFY(fixtures::closeTo(good.thumbnail.pixelColor(50, 38), Qt::red, 20));

    // Thumbnails.
    const ThumbnailResult thumb = ThumbnailMaker::make(crafted);
    QVERIFY(thumb.thumbnail.isNull());
    QVERIFY2(thumb.error.contains("scans"), qPrintable(thumb.error));
    // The slide show.
    SlideDecoder slides;
    slides.setScreen(QSize(320, 240));
    QVERIFY(slides.take(crafted).isNull());
    QVERIFY(!slides.take(withinLimit).isNull());
    // The characteristics, which measure the picture at its full size.
    frmPicOptions dialog;
    dialog.Pic_Options(dir.path() + "/", "crafted.jpg");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
    QCOMPARE(dialog.lines()[2], viewertexts::notAPicture());
    QVERIFY2(dialog.measures().error.contains("scans"), qPrintable(dialog.measures().error));
    // The imaging component's own import cuts it short too.
    QFile file(crafted);
    QVERIFY(file.open(QIODevice::ReadOnly));
    ImgxImage image;
    const ImgxStatus status = image.importData(file.readAll());
    QVERIFY(!status.ok());
    QVERIFY2(status.error().contains("scans"), qPrintable(status.error()));
}

void TestCostlyPictures::folderLoadGoesOnPastManyScans()
{
    // Twenty camera pictures with the crafted file among them, against the same folder with
    // the crafted file's picture as it was before its scans were added.
    constexpr int Count = 21;
    constexpr int CraftedAt = 5;
    const QByteArray plain = progressiveJpeg(QSize(800, 600), Qt::red);
    double seconds[2] = {};
    for (int round = 0; round < 2; ++round) {
        const bool withCrafted = round == 1;
        QTemporaryDir dir;
        for (int i = 0; i < Count; ++i) {
            const QString path = dir.filePath(QString("p%1.jpg").arg(i, 2, 10, QChar('0')));
            if (i == CraftedAt)
                QVERIFY(fixtures::writeFile(path, withCrafted ? craftedJpeg() : plain));
            else
                QVERIFY(fixtures::writeJpeg(path, QSize(1280, 960), fixtures::colourOf(i)));
        }
        ViewerServices services;
        ScriptedPrompts prompts;
        services.prompts = &prompts;
        const double start = cpuSeconds();
        PictureView view(dir.path(), services);
        view.resize(QSize(900, 700));
        view.show();
        QVERIFY(QTest::qWaitFor([&] { return !view.loadRunning() && view.loadFinished(); }, 120000));
        seconds[round] = cpuSeconds() - start;

        QCOMPARE(view.pane()->frameCount(), Count);
        QCOMPARE(view.statusText(), QString("Images: %1").arg(Count));
        const QImage shot = view.pane()->grab().toImage();
        for (int i = 0; i < Count; ++i) {
            QCOMPARE(view.isUnreadable(i), withCrafted && i == CraftedAt);
            if (i == CraftedAt)
                continue;
            // Every good picture in its own place: the order of the tiles is kept.
            const QRect frame = view.pane()->frameRectInPane(i);
            if (!shot.rect().contains(frame))
                continue;
            const QColor centre = shot.pixelColor(frame.topLeft() + QPoint(ThumbLeft + 50, ThumbTop + 38));
            QVERIFY2(fixtures::closeTo(centre, fixtures::colourOf(i)), qPrintable(QString::number(i)));
        }
    }
    // The crafted file costs no more than a few good pictures: the load's work stays within a
    // small multiple of the folder's without it (without the limit it is dozens of times).
    qInfo("load: %.3f s of processor time, with the crafted file %.3f s", seconds[0], seconds[1]);
    QVERIFY2(seconds[1] < 3 * seconds[0] + 0.2,
             qPrintable(QString("%1 s against %2 s").arg(seconds[1]).arg(seconds[0])));
}

void TestCostlyPictures::phonePicturesShowAsThumbnailsAndSlides_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(PhonePictures)); ++i)
        QTest::newRow(PhonePictures[i].name) << i;
}

void TestCostlyPictures::phonePicturesShowAsThumbnailsAndSlides()
{
    QFETCH(int, index);
    const PhonePicture &p = PhonePictures[index];
    const QString path = m_phone.filePath(p.name);
    const long before = fixtures::peakKiB();

    const ThumbnailResult thumb = ThumbnailMaker::make(path);
    QVERIFY2(!thumb.thumbnail.isNull(), qPrintable(thumb.error));
    QCOMPARE(thumb.pictureSize, p.size);
    QVERIFY(fixtures::closeTo(thumb.thumbnail.pixelColor(50, 38), p.colour, 20));

    // On a full-HD screen, stretched: the whole screen's height, the picture's colours.
    const QSize screen(1920, 1080);
    SlideDecoder slides;
    slides.setScreen(screen);
    const QImage picture = slides.take(path);
    QVERIFY(!picture.isNull());
    const QSize fitted = p.size.scaled(screen, Qt::KeepAspectRatio);
    QVERIFY(picture.width() >= fitted.width() && picture.height() >= fitted.height());
    const QImage slide = slides::composeSlide(picture, screen, true);
    const QRect place = slides::fitPictureToScreen(picture.size(), screen, true);
    QVERIFY(place.height() >= screen.height() - 1);
    for (const QPoint at : {place.center(), place.topLeft() + QPoint(2, 2),
                            place.bottomRight() - QPoint(2, 2)})
        QVERIFY(fixtures::closeTo(slide.pixelColor(at), p.colour, 20));

    // Baseline pictures are decoded in rows and take little beyond the slide; a progressive
    // one keeps its coefficients (2 bytes each, 1.5 per pixel in 4:2:0) while it is decoded.
    const qint64 coefficientsKiB = p.progressive ? qint64(p.size.width()) * p.size.height() * 3 / 1024 : 0;
    const long grown = fixtures::peakKiB() - before;
    // Under AddressSanitizer freed blocks stay resident in its quarantine: the plain build
    // checks the bound.
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool peakTellsTheDecode = false;
#else
    constexpr bool peakTellsTheDecode = true;
#endif
    if (peakTellsTheDecode)
        QVERIFY2(grown < 64 * 1024 + coefficientsKiB, qPrintable(QString("%1 KiB").arg(grown)));
}

void TestCostlyPictures::phoneFolderPlaysEverySlide()
{
    ViewerServices services;
    ScriptedPrompts prompts;
    services.prompts = &prompts;
    PictureView view(m_phone.path(), services);
    view.setSlideScreen(QSize(480, 360));
    view.show();
    QVERIFY(QTest::qWaitFor([&] { return !view.loadRunning() && view.loadFinished(); }, 120000));
    const int count = int(std::size(PhonePictures));
    QCOMPARE(view.files().size(), count);
    QCOMPARE(view.unreadableNotice(), QString());
    view.pressFrame(0, Qt::LeftButton, Qt::NoModifier);
    view.btnPlay_Click();
    frmSlideShow *show = view.slideShow();
    QVERIFY(show);
    show->stretchPicture()->setChecked(true);
    QMap<int, QColor> shown;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) {
        const QImage s = show->slide()->image();
        shown.insert(i, s.pixelColor(s.width() / 2, s.height() / 2));
    });
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == count; }, 120000));
    show->cmd_exit_Click();
    for (int i = 0; i < count; ++i) {
        const int listed = int(view.files().indexOf(PhonePictures[i].name));
        QVERIFY(shown.contains(listed));
        QVERIFY2(fixtures::closeTo(shown.value(listed), PhonePictures[i].colour, 20), PhonePictures[i].name);
    }
}

void TestCostlyPictures::slideDecodeSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("expected");
    // On a 1920 x 1080 screen, with Qt's 128 MiB limit. Within the limit a picture is decoded whole: without Stretch it shows pixel for pixel.
    QTest::newRow("webcam 1280x720") << QSize(1280, 720) << QSize();
    QTest::newRow("camera 6000x4000") << QSize(6000, 4000) << QSize();
    // Beyond it, fitted to the screen.
    QTest::newRow("phone 8160x6120") << QSize(8160, 6120) << QSize(1440, 1080);
    QTest::newRow("panorama 20000x2000") << QSize(20000, 2000) << QSize(1920, 192);
}

void TestCostlyPictures::slideDecodeSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, expected);
    QCOMPARE(SlideDecoder::decodeSize(picture, QSize(1920, 1080), qint64(128) * 1024 * 1024), expected);
}

void TestCostlyPictures::cmykPicture()
{
    // A CMYK JPEG, as printing programs save it, decodes through the same bounded decoder in
    // its right colours.
    QTemporaryDir dir;
    const QString path = dir.filePath("cmyk.jpg");
    jpegfixtures::Options cmyk;
    cmyk.cmyk = true;
    const QColor colour(40, 60, 230);
    QVERIFY(fixtures::writeFile(path, jpegfixtures::encode(QSize(640, 480), colour, cmyk)));
    const ThumbnailResult thumb = ThumbnailMaker::make(path);
    QVERIFY2(!thumb.thumbnail.isNull(), qPrintable(thumb.error));
    QVERIFY(fixtures::closeTo(thumb.thumbnail.pixelColor(50, 38), colour, 20));
    // A progressive one with too many scans is cut short as any other.
    cmyk.progressive = true;
    QVERIFY(fixtures::writeFile(path, jpegfixtures::withEmptyScans(
                                          jpegfixtures::encode(QSize(640, 480), colour, cmyk), CraftedScans)));
    const ThumbnailResult crafted = ThumbnailMaker::make(path);
    QVERIFY(crafted.thumbnail.isNull());
    QVERIFY2(crafted.error.contains("scans"), qPrintable(crafted.error));
}

QTEST_MAIN(TestCostlyPictures)
#include "tst_costlypictures.moc"
