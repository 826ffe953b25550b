// GrabFrame, the frame event and ConvertFrame with the flags: a scripted control for the
// failure paths, the test-pattern camera for whole grabs in both frame-event timings, the
// time-out and StopRequested.

#include "capture/FrameGrab.h"
#include "common/AppState.h"
#include "helpers/FakeCaptureControl.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "platform/capture/TestPatternDevice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace j9cap;

// Registers FrameEventTiming with Qt's meta-type system so that deliversInBothTimings_data can use
// it as a data column.
Q_DECLARE_METATYPE(j9cap::FrameEventTiming)

namespace {

// Builds a DeviceCaptureControl over one TestPatternDevice, sets when the frame event fires and
// selects driver index 0, which is that device. Every test declares the returned control before
// the FrameGrab that takes it by reference, so the control outlives the grab.
std::unique_ptr<DeviceCaptureControl> patternControl(const TestPatternConfig &config, FrameEventTiming timing)
{
    std::vector<std::unique_ptr<CaptureDevice>> devices;
    devices.push_back(std::make_unique<TestPatternDevice>(config));
    auto control = std::make_unique<DeviceCaptureControl>(std::move(devices));
    control->setFrameEventTiming(timing);
    control->setDriverIndex(0);
    return control;
}

// Gives a one-colour 160 x 120 pattern, RGB unless a format is passed. The tests check this size,
// and packedFramesByTheirFormat samples its centre at (80, 60).
TestPatternConfig uniform(QRgb colour, uint32_t format = kBiRgb)
{
    TestPatternConfig c;
    c.mode = TestPatternMode::Uniform;
    c.uniformColor = colour;
    c.format = format;
    c.width = 160;
    c.height = 120;
    return c;
}

// Returns the largest difference over red, green and blue, ignoring alpha. For example, (250, 5,
// 0) against (255, 0, 0) gives 5. The packed-format test accepts up to 12 as still red, because
// colour-space round trips are not exact.
int colourDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A 4 x 2 frame of the given byte count, for the scripted control.
DeliveredFrame bytesFrame(int n, uint8_t fill = 128) { return {std::vector<uint8_t>(size_t(n), fill), {}}; }

} // namespace

// init gives each slot fresh global state. m_frame and m_preview are handed to FrameGrab through
// setImages, and the tests read the grabbed pictures back from them.
class TestFrameGrab : public QObject {
    Q_OBJECT
private slots:
    void init();
    void grabsOnlyWhileServingOrPreviewing();
    void deliversInBothTimings_data();
    void deliversInBothTimings();
    void packedFramesByTheirFormat_data();
    void packedFramesByTheirFormat();
    void overlaysAndSaving_data();
    void overlaysAndSaving();
    void failedConversionBoxes_data();
    void failedConversionBoxes();
    void timeOutKeepsThePreviousResult();
    void stopRequestedEndsTheWait();
    void eventWithoutRequestOnlyDisarms();
    void eventWhileBusyIsDropped();
    void convertWithoutRequestImportsNothing();
    void eightBitFrameKeepsThePictures();
    void shortUnconvertedFrameIsRefused();
    void wizardTestGrabWritesBitmap();
    void jpegQualityGoesToBothObjects();

private:
    // init makes this folder the application path, so files a grab writes, such as test2.bmp, land
    // here and are removed with the test object.
    QTemporaryDir m_dir;
    CaptureSettings m_settings;
    ImgxImage m_frame;
    ImgxImage m_preview;
};

// Runs before every slot and every data row. Resetting AppState stops flags set by one case, such
// as ServerRunning, PreviewWanted or StopRequested, from leaking into the next.
void TestFrameGrab::init()
{
    AppState::resetForTests();
    app().setAppPath(m_dir.path());
    m_settings = CaptureSettings{};
    m_frame = ImgxImage();
    m_preview = ImgxImage();
}

// With neither ServerRunning nor PreviewWanted set, GrabFrame returns false and never grabs. It
// still sends the Preview and then the Framerate setting to the control.
void TestFrameGrab::grabsOnlyWhileServingOrPreviewing()
{
    FakeCaptureControl control;
    m_settings.Preview = 1;
    m_settings.Framerate = 12;
    FrameGrab grab(control, m_settings);
    QCOMPARE(grab.GrabFrame(), false);
    QCOMPARE(control.grabs, 0);
    QCOMPARE(control.calls, QStringList({"preview:1", "rate:12"}));
    // While a window is being dragged, the preview setting is not sent again, but the frame rate
    // still is.
    app().flags.WindowDragging = true;
    control.calls.clear();
    grab.GrabFrame();
    QCOMPARE(control.calls, QStringList({"rate:12"}));
}

// The frame event fires either inside the control's grab call or after it returns. GrabFrame has
// to end up with the frame either way.
void TestFrameGrab::deliversInBothTimings_data()
{
    QTest::addColumn<FrameEventTiming>("timing");
    QTest::newRow("during the grab") << FrameEventTiming::DuringGrab;
    QTest::newRow("later") << FrameEventTiming::Later;
}

// Runs a whole grab through the real control. The frame lands in m_frame, and the preview stays
// null because PreviewWanted is off. After a Done wait, both the request and busy flags are
// cleared and frame delivery is switched off again.
void TestFrameGrab::deliversInBothTimings()
{
    QFETCH(FrameEventTiming, timing);
    auto control = patternControl(uniform(qRgb(200, 100, 50)), timing);
    FrameGrab grab(*control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    app().flags.ServerRunning = true;
    QVERIFY(grab.GrabFrame());
    QCOMPARE(grab.lastWaitEnd(), WaitOutcome::Done);
    QCOMPARE(m_frame.image().size(), QSize(160, 120));
    QCOMPARE(m_frame.image().pixel(5, 7), qRgb(200, 100, 50));
    QVERIFY(m_preview.isNull());
    QVERIFY(!app().flags.FrameRequested);
    QVERIFY(!app().flags.FrameBusy);
    QVERIFY(!control->frameDelivery());
}

// The columns are the pattern's pixel format, the IsYuv2 and IsUyvy flags, and whether a red
// pattern comes back within 12 of red. With neither flag set the format decides the byte order.
// Stating UYVY for YUY2 bytes reads them in the wrong order, so the centre stops being red. I420
// has no flag of its own.
void TestFrameGrab::packedFramesByTheirFormat_data()
{
    QTest::addColumn<uint>("format");
    QTest::addColumn<bool>("yuy2");
    QTest::addColumn<bool>("uyvy");
    QTest::addColumn<bool>("red");
    QTest::newRow("YUY2 with the statement") << kFourccYuy2 << true << false << true;
    QTest::newRow("YUY2 by its format") << kFourccYuy2 << false << false << true;
    QTest::newRow("UYVY by its format") << kFourccUyvy << false << false << true;
    QTest::newRow("UYVY with the statement") << kFourccUyvy << false << true << true;
    QTest::newRow("YUY2 frames stated as UYVY") << kFourccYuy2 << false << true << false;
    QTest::newRow("I420 by its depth") << kFourccI420 << false << false << true;
}

void TestFrameGrab::packedFramesByTheirFormat()
{
    QFETCH(uint, format);
    QFETCH(bool, yuy2);
    QFETCH(bool, uyvy);
    QFETCH(bool, red);
    app().flags.IsYuv2 = yuy2;
    app().flags.IsUyvy = uyvy;
    auto control = patternControl(uniform(qRgb(255, 0, 0), format), FrameEventTiming::DuringGrab);
    FrameGrab grab(*control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    app().flags.ServerRunning = true;
    QVERIFY(grab.GrabFrame());
    // The centre pixel is sampled, away from any edge handling.
    QCOMPARE(colourDistance(m_frame.image().pixel(80, 60), qRgb(255, 0, 0)) <= 12, red);
}

// Each row gives the flags set, SavePicture, Movement, and the ordered hook calls expected. The
// rows show that "X" (live overlays) and "Y" (preview overlays) run only with OverlayAllowed.
// Motion needs SavePicture 1, Movement 1 and a live frame. A plain save needs SavePicture 1 with
// Movement 0, even without overlays. With both server and preview, the live frame is handled
// first.
void TestFrameGrab::overlaysAndSaving_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("overlays");
    QTest::addColumn<int>("savePicture");
    QTest::addColumn<int>("movement");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("live, overlays, motion") << true << false << true << 1 << 1 << QStringList{"X", "motion"};
    QTest::newRow("live, no overlays, save") << true << false << false << 1 << 0 << QStringList{"save"};
    QTest::newRow("live, saving off") << true << false << true << 0 << 1 << QStringList{"X"};
    QTest::newRow("preview only") << false << true << true << 1 << 1 << QStringList{"Y"};
    QTest::newRow("both: live first") << true << true << true << 1 << 0 << QStringList{"X", "save", "Y"};
    QTest::newRow("both, overlays not allowed") << true << true << false << 0 << 0 << QStringList{};
}

// The hooks stand in for overlays, motion detection and saving, and only record their names.
// applyOverlays returns true so the grab carries on. When both live and preview run, the preview
// ends up holding the same picture as the frame.
void TestFrameGrab::overlaysAndSaving()
{
    QFETCH(bool, server);
    QFETCH(bool, preview);
    QFETCH(bool, overlays);
    QFETCH(QStringList, steps);
    QFETCH(int, savePicture);
    QFETCH(int, movement);
    m_settings.SavePicture = savePicture;
    m_settings.Movement = movement;
    auto control = patternControl(uniform(qRgb(10, 20, 30)), FrameEventTiming::Later);
    FrameGrab grab(*control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    QStringList seen;
    grab.hooks().applyOverlays = [&](const QString &mode) { seen << mode; return true; };
    grab.hooks().detectMotion = [&] { seen << "motion"; };
    grab.hooks().saveCurrentPicture = [&] { seen << "save"; };
    app().flags.ServerRunning = server;
    app().flags.PreviewWanted = preview;
    app().flags.OverlayAllowed = overlays;
    QVERIFY(grab.GrabFrame());
    QCOMPARE(seen, steps);
    if (server && preview)
        QCOMPARE(m_preview.image(), m_frame.image());
}

// The columns say whether the preview is wanted too, the ShowMessages setting and how many error
// boxes appear. There is one box per image that failed to convert, and none when messages are off.
void TestFrameGrab::failedConversionBoxes_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("showMessages");
    QTest::addColumn<int>("boxes");
    QTest::newRow("live") << false << 1 << 1;
    QTest::newRow("live and preview") << true << 1 << 2;
    QTest::newRow("messages off") << true << 0 << 0;
}

// After the failed conversion GrabFrame returns false and ConvertOk is false. The overlay hook
// never runs, and every scripted prompt carries the same capture error text.
void TestFrameGrab::failedConversionBoxes()
{
    QFETCH(bool, preview);
    QFETCH(int, showMessages);
    FakeCaptureControl control;
    control.captureStatus = {true, 4, 0};  // a height of 0 fails the conversion
    control.frame = bytesFrame(16);
    m_settings.ShowMessages = showMessages;
    FrameGrab grab(control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    bool overlaid = false;
    grab.hooks().applyOverlays = [&](const QString &) { return overlaid = true; };
    app().flags.ServerRunning = true;
    app().flags.PreviewWanted = preview;
    app().flags.OverlayAllowed = true;
    QVERIFY(!grab.GrabFrame());
    QVERIFY(!grab.ConvertOk());
    QVERIFY(!overlaid);
    const QStringList asked = app().scriptedPrompts().asked;
    QTEST(int(asked.size()), "boxes");
    for (const QString &text : asked)
        QCOMPARE(text, QStringLiteral("Error on capturing."));
}

// The first grab succeeds. Then a pattern that never delivers makes the 30 ms wait end as
// TimedOut. GrabFrame still returns true with the earlier picture, the request stays armed and
// busy stays clear.
void TestFrameGrab::timeOutKeepsThePreviousResult()
{
    TestPatternConfig config = uniform(qRgb(1, 2, 3));
    auto control = patternControl(config, FrameEventTiming::DuringGrab);
    // The cast holds because patternControl placed a TestPatternDevice at index 0.
    auto *device = static_cast<TestPatternDevice *>(control->device(0));
    FrameGrab grab(*control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    app().flags.ServerRunning = true;
    QVERIFY(grab.GrabFrame());
    config.mode = TestPatternMode::Never;
    device->setConfig(config);
    grab.setWaitMs(30);
    QVERIFY(grab.GrabFrame());
    QCOMPARE(grab.lastWaitEnd(), WaitOutcome::TimedOut);
    QVERIFY(app().flags.FrameRequested);
    QVERIFY(!app().flags.FrameBusy);
    // The frame that comes next is handled by the still pending request.
    config.mode = TestPatternMode::Uniform;
    config.uniformColor = qRgb(9, 8, 7);
    device->setConfig(config);
    // Delivery was left on by the timed-out grab, so a direct grabFrame on the control fires the
    // event, and the pending request takes that frame and clears itself.
    QVERIFY(control->frameDelivery());
    QVERIFY(control->grabFrame());
    QVERIFY(!app().flags.FrameRequested);
    QCOMPARE(m_frame.image().pixel(0, 0), qRgb(9, 8, 7));
}

// The pattern never delivers and the wait is ten minutes, so only the timer setting StopRequested
// after 20 ms can end it. That timer fires only if GrabFrame runs the event loop while it waits.
// The grab then fails with outcome Stopped.
void TestFrameGrab::stopRequestedEndsTheWait()
{
    TestPatternConfig config = uniform(qRgb(1, 2, 3));
    config.mode = TestPatternMode::Never;
    auto control = patternControl(config, FrameEventTiming::DuringGrab);
    FrameGrab grab(*control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    grab.setWaitMs(600000);
    // PreviewWanted alone is enough for GrabFrame to try a grab.
    app().flags.PreviewWanted = true;
    QTimer::singleShot(20, [] { app().flags.StopRequested = true; });
    QVERIFY(!grab.GrabFrame());
    QCOMPARE(grab.lastWaitEnd(), WaitOutcome::Stopped);
}

// A frame event that arrives with delivery on but no FrameRequested only switches delivery off.
// Nothing is converted and FrameBusy stays clear.
void TestFrameGrab::eventWithoutRequestOnlyDisarms()
{
    FakeCaptureControl control;
    control.frame = bytesFrame(24);
    FrameGrab grab(control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    app().flags.ServerRunning = true;
    control.setFrameDelivery(true);
    control.emitFrame();
    QVERIFY(!control.frameDelivery());
    QVERIFY(m_frame.isNull());
    QVERIFY(!app().flags.FrameBusy);
}

// While FrameBusy is set, an incoming event is dropped. The image stays null and both flags keep
// the values the test set.
void TestFrameGrab::eventWhileBusyIsDropped()
{
    FakeCaptureControl control;
    control.frame = bytesFrame(24);
    FrameGrab grab(control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    app().flags.ServerRunning = true;
    app().flags.FrameRequested = true;
    app().flags.FrameBusy = true;
    control.emitFrame();
    QVERIFY(m_frame.isNull());
    QVERIFY(app().flags.FrameRequested);
    QVERIFY(app().flags.FrameBusy);
}

// The first grab imports grey 77 from a 4 x 2 frame at 24 bits (8 pixels x 3 bytes = 24). A later
// ConvertFrame with no request pending returns false. ConvertOk keeps its earlier true, and the
// bytes of 99 never reach the picture.
void TestFrameGrab::convertWithoutRequestImportsNothing()
{
    FakeCaptureControl control;
    control.frame = bytesFrame(24, 77);  // 4 x 2 at 24 bits
    FrameGrab grab(control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    app().flags.ServerRunning = true;
    QVERIFY(grab.GrabFrame());
    control.frame = bytesFrame(24, 99);
    // The view points into control.frame.bytes, so that vector must stay alive and unchanged while
    // the view is used.
    const CaptureFrame view{control.frame.bytes.data(), 24, {}};
    QVERIFY(!grab.ConvertFrame(view));
    QVERIFY(grab.ConvertOk());
    QCOMPARE(m_frame.image().pixel(0, 0), qRgb(77, 77, 77));
}

// For the same 4 x 2 size, 8 bytes is one byte a pixel. GrabFrame still returns true, but the
// picture keeps the grey 50 from the first grab.
void TestFrameGrab::eightBitFrameKeepsThePictures()
{
    FakeCaptureControl control;
    control.frame = bytesFrame(24, 50);
    FrameGrab grab(control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    app().flags.ServerRunning = true;
    QVERIFY(grab.GrabFrame());
    control.frame = bytesFrame(8, 200);
    QVERIFY(grab.GrabFrame());
    QCOMPARE(m_frame.image().pixel(0, 0), qRgb(50, 50, 50));
}

void TestFrameGrab::shortUnconvertedFrameIsRefused()
{
    FakeCaptureControl control;
    // 6 x 2 at 24 bits without row padding (36 bytes): padded here and imported.
    control.captureStatus = {true, 6, 2};
    control.frame = bytesFrame(36, 40);
    control.frame.bytes[3 * 6] = 255;  // first pixel of the second row in memory: the top row
    FrameGrab grab(control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    app().flags.ServerRunning = true;
    QVERIFY(grab.GrabFrame());
    QCOMPARE(m_frame.image().size(), QSize(6, 2));
    // Bytes are stored blue first, so raising the first byte gives (40, 40, 255) at the top left.
    QCOMPARE(m_frame.image().pixel(0, 0), qRgb(40, 40, 255));
    QCOMPARE(m_frame.image().pixel(0, 1), qRgb(40, 40, 40));
    // 40 x 10 with one byte missing still counts as 24 bits a pixel, but is refused.
    control.captureStatus = {true, 40, 10};
    // 40 x 10 pixels x 3 bytes needs 1200 bytes; 1199 is one short.
    control.frame = bytesFrame(1199);
    QVERIFY(!grab.GrabFrame());
}

// With WizardTestGrab and PreviewWanted set, the grab writes test2.bmp under the application path
// set in init, in the pattern's size and colour. m_frame stays null.
void TestFrameGrab::wizardTestGrabWritesBitmap()
{
    auto control = patternControl(uniform(qRgb(0, 128, 255)), FrameEventTiming::Later);
    FrameGrab grab(*control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    app().flags.PreviewWanted = true;
    app().flags.WizardTestGrab = true;
    QVERIFY(grab.GrabFrame());
    const QImage saved(app().AppPath + "/test2.bmp");
    QCOMPARE(saved.size(), QSize(160, 120));
    QCOMPARE(saved.pixel(3, 3), qRgb(0, 128, 255));
    QVERIFY(m_frame.isNull());
}

// syncJpegQuality is called once for each image, frame first and preview second, and the preview
// call gets JpegQuality from the app state.
void TestFrameGrab::jpegQualityGoesToBothObjects()
{
    auto control = patternControl(uniform(qRgb(0, 0, 0)), FrameEventTiming::DuringGrab);
    FrameGrab grab(*control, m_settings);
    grab.setImages(&m_frame, &m_preview);
    QList<std::pair<const ImgxImage *, int>> seen;
    grab.hooks().syncJpegQuality = [&](ImgxImage &image, int quality) { seen.append({&image, quality}); };
    app().JpegQuality = 63;
    app().flags.ServerRunning = true;
    QVERIFY(grab.GrabFrame());
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].first, &m_frame);
    QCOMPARE(seen[1].first, &m_preview);
    QCOMPARE(seen[1].second, 63);
}

// The test runs without a GUI, but QTEST_GUILESS_MAIN still provides the core event loop that the
// QTimer in stopRequestedEndsTheWait needs.
QTEST_GUILESS_MAIN(TestFrameGrab)
#include "tst_framegrab.moc"
