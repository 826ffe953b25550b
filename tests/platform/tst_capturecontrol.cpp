// The capture control over devices: driver list and switching (a failed switch keeps the old
// camera), frame events inside the grab and later, the last frame as a bitmap, the dialogs
// through a host, the preview timer, and the system control with and without the pattern.

#include "common/AppState.h"
#include "platform/capture/CaptureDialogHost.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "platform/capture/TestPatternDevice.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace j9cap;

namespace {

// A camera that will not open.
class BrokenDevice : public CaptureDevice {
public:
    QString name() const override { return QStringLiteral("Broken"); }
    QString version() const override { return QStringLiteral("0"); }
    // Opening fails with error 1 and the text "busy"; driversAndSwitching expects both back
    // unchanged from setDriverIndex.
    CaptureResult open() override { return CaptureResult::failure(1, QStringLiteral("busy")); }
    void close() override {}
    bool isOpen() const override { return false; }
    bool grab(DeliveredFrame &, int) override { return false; }
    CaptureStatus status() const override { return {}; }
    std::optional<BitmapInfoHeader> videoFormat() const override { return std::nullopt; }
};

// Dialog host with scripted answers: chooseFormat counts its calls and returns answer, where
// nullopt means cancelled, and editSource records the offered inputs and picks the Uniform mode.
class ScriptedHost : public CaptureDialogHost {
public:
    std::optional<int> answer;
    int formatCalls = 0;
    QStringList inputsSeen;
    std::optional<int> chooseFormat(const QString &, const QList<CaptureFormatOption> &, int) override
    {
        ++formatCalls;
        return answer;
    }
    void editSource(const CaptureSourceRequest &request) override
    {
        inputsSeen = request.inputs;
        request.selectInput(int(TestPatternMode::Uniform));
    }
};

// 32 x 24 keeps frames small; the uniform colour is what the frame and bitmap checks look for.
TestPatternConfig small(TestPatternMode mode = TestPatternMode::Moving)
{
    TestPatternConfig c;
    c.mode = mode;
    c.width = 32;
    c.height = 24;
    c.uniformColor = qRgb(12, 34, 56);
    return c;
}

// One test pattern device for each mode, in order, plus an optional broken device last, so the
// broken device's index equals modes.size().
std::unique_ptr<DeviceCaptureControl> control(std::initializer_list<TestPatternMode> modes, bool broken = false)
{
    std::vector<std::unique_ptr<CaptureDevice>> devices;
    for (TestPatternMode m : modes)
        devices.push_back(std::make_unique<TestPatternDevice>(small(m)));
    if (broken)
        devices.push_back(std::make_unique<BrokenDevice>());
    return std::make_unique<DeviceCaptureControl>(std::move(devices));
}

} // namespace

class TestCaptureControl : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::resetForTests(); }
    void driversAndSwitching();
    void frameEventsOnlyWhenArmed();
    void frameEventLaterKeepsTheFrame();
    void saveFrameAsBitmap();
    void dialogs();
    void previewFrames();
    void systemControl_data();
    void systemControl();
};

void TestCaptureControl::driversAndSwitching()
{
    // Three drivers with none selected (-1), so grabbing fails and the current driver name is
    // empty.
    auto c = control({TestPatternMode::Moving, TestPatternMode::Uniform}, true);
    QCOMPARE(c->driverCount(), 3);
    QCOMPARE(c->driverIndex(), -1);
    QVERIFY(!c->grabFrame());
    QCOMPARE(c->driverName(2), QStringLiteral("Broken"));
    QVERIFY(c->driverName().isEmpty());
    QSignalSpy changed(c.get(), &CaptureControl::driverChanged);
    QVERIFY(c->setDriverIndex(1).ok);
    QCOMPARE(c->driverName(), TestPatternDevice::deviceName());
    QCOMPARE(c->driverVersion(), QStringLiteral("1.0"));
    QCOMPARE(c->status().imageWidth, 32u);
    // The failed switch keeps index 1 and leaves that device open.
    const CaptureResult broken = c->setDriverIndex(2);
    QVERIFY(!broken.ok);
    QCOMPARE(broken.errorText, QStringLiteral("busy"));
    QCOMPARE(c->driverIndex(), 1);
    QVERIFY(c->device(1)->isOpen());
    // An index past the end fails with error number 380.
    const CaptureResult beyond = c->setDriverIndex(9);
    QCOMPARE(beyond.errorNumber, 380);
    QVERIFY(c->setDriverIndex(0).ok);
    // A successful switch to 0 closes the device selected before.
    QVERIFY(!c->device(1)->isOpen());
    // Two signals come from the switches to 1 and 0; the failed open and the out-of-range index
    // emit none.
    QCOMPARE(changed.count(), 2);
    QVERIFY(c->grabFrame());
}

void TestCaptureControl::frameEventsOnlyWhenArmed()
{
    auto c = control({TestPatternMode::Uniform});
    QVERIFY(c->setDriverIndex(0).ok);
    int events = 0;
    QRgb firstPixel = 0;
    connect(c.get(), &CaptureControl::frameEvent, this, [&](const CaptureFrame &f) {
        ++events;
        QCOMPARE(f.bytesUsed, uint32_t(f.format.sizeImage));
        QCOMPARE(f.format.bitCount, uint16_t(24));
        // The 24-bit frame stores blue, green, red, so the pixel is rebuilt from bytes 2, 1 and 0.
        firstPixel = qRgb(f.data[2], f.data[1], f.data[0]);
    });
    // Grabbing works without delivery turned on, but frameEvent fires only after
    // setFrameDelivery(true).
    QVERIFY(c->grabFrame());
    QCOMPARE(events, 0);
    c->setFrameDelivery(true);
    QVERIFY(c->grabFrame());
    QCOMPARE(events, 1);
    QCOMPARE(firstPixel, qRgb(12, 34, 56));
}

void TestCaptureControl::frameEventLaterKeepsTheFrame()
{
    auto c = control({TestPatternMode::Moving});
    QVERIFY(c->setDriverIndex(0).ok);
    // With Later timing the event is emitted after grabFrame returns, from the event loop.
    c->setFrameEventTiming(FrameEventTiming::Later);
    QList<std::vector<uint8_t>> seen;
    connect(c.get(), &CaptureControl::frameEvent, this,
            [&](const CaptureFrame &f) { seen.append(std::vector<uint8_t>(f.data, f.data + f.bytesUsed)); });
    c->setFrameDelivery(true);
    QVERIFY(c->grabFrame());
    QVERIFY(c->grabFrame());  // a second grab must not overwrite the frame still waiting
    QVERIFY(seen.isEmpty());
    // QTRY_COMPARE runs the event loop until both queued events arrive; each must carry its own
    // frame, pattern frames 0 and 1.
    QTRY_COMPARE(seen.size(), 2);
    QCOMPARE(seen[0], renderTestPattern(small(), 0).bytes);
    QCOMPARE(seen[1], renderTestPattern(small(), 1).bytes);
}

void TestCaptureControl::saveFrameAsBitmap()
{
    QTemporaryDir dir;
    auto c = control({TestPatternMode::Uniform});
    QVERIFY(c->setDriverIndex(0).ok);
    const QString path = dir.filePath("frame.bmp");
    // Nothing grabbed yet, so there is no frame to save.
    QVERIFY(!c->saveFrameAsBitmap(path));
    QVERIFY(c->grabFrame());
    QVERIFY(c->saveFrameAsBitmap(path));
    const QImage saved(path);
    QCOMPARE(saved.size(), QSize(32, 24));
    // (31, 23) is the bottom-right corner, so the last bitmap row and column hold the colour too.
    QCOMPARE(saved.pixel(31, 23), qRgb(12, 34, 56));
    // A path in folders that do not exist gives false.
    QVERIFY(!c->saveFrameAsBitmap(dir.filePath("no/such/folder/x.bmp")));
}

void TestCaptureControl::dialogs()
{
    auto c = control({TestPatternMode::Moving});
    QVERIFY(c->setDriverIndex(0).ok);
    QVERIFY(!c->showFormatDialog());  // no host: not available
    QVERIFY(!c->showSourceDialog());
    ScriptedHost host;
    c->setDialogHost(&host);
    QVERIFY(c->showFormatDialog());  // cancelled, but shown
    QCOMPARE(host.formatCalls, 1);
    auto *device = static_cast<TestPatternDevice *>(c->device(0));
    // Pick the last option; the device must switch to it, and videoFormat must follow its width.
    host.answer = device->formatOptions().size() - 1;
    QVERIFY(c->showFormatDialog());
    QCOMPARE(device->currentFormatOption(), *host.answer);
    QCOMPARE(c->videoFormat()->width, device->formatOptions().last().width);
    QVERIFY(c->showSourceDialog());
    // The source dialog offers four inputs, and the host's choice changes the device's pattern
    // mode.
    QCOMPARE(host.inputsSeen.size(), 4);
    QCOMPARE(device->config().mode, TestPatternMode::Uniform);
    // This device has no display dialog, even with a host set.
    QVERIFY(!c->showDisplayDialog());
}

void TestCaptureControl::previewFrames()
{
    auto c = control({TestPatternMode::Moving});
    QVERIFY(c->setDriverIndex(0).ok);
    QSignalSpy frames(c.get(), &CaptureControl::previewFrame);
    c->setPreviewRate(50);
    QCOMPARE(c->previewRate(), 50);
    // A zero rate is ignored and the earlier rate of 50 stays.
    c->setPreviewRate(0);
    QCOMPARE(c->previewRate(), 50);
    c->setPreview(true);
    QVERIFY(c->preview());
    // wait runs the event loop until a preview frame arrives, for at most 5000 ms.
    QVERIFY(frames.wait(5000));
    QCOMPARE(frames.last().at(0).value<QImage>().size(), QSize(32, 24));
    c->setPreview(false);
    QVERIFY(!c->preview());
}

// The J9_TESTPATTERN text decides whether createSystem adds the test pattern device and whether
// its events come later.
void TestCaptureControl::systemControl_data()
{
    QTest::addColumn<QString>("env");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<bool>("later");
    QTest::newRow("pattern on") << "on" << 1 << false;
    QTest::newRow("pattern later") << "still,later" << 1 << true;
    QTest::newRow("pattern off") << "off" << 0 << false;
}

void TestCaptureControl::systemControl()
{
    QFETCH(QString, env);
    // An empty folder is passed as the device directory, so no camera node is found and only the
    // pattern can appear.
    QTemporaryDir noCameras;
    qputenv("J9_TESTPATTERN", env.toUtf8());
    const auto c = DeviceCaptureControl::createSystem(noCameras.path());
    // Set back to "on" right after creation, so later rows and tests start from the pattern turned
    // on.
    qputenv("J9_TESTPATTERN", "on");
    QTEST(c->driverCount(), "drivers");
    QTEST(c->frameEventTiming() == FrameEventTiming::Later, "later");
    // Without a driver nothing is selected, and both grab and status fail.
    if (c->driverCount() == 0) {
        QCOMPARE(c->driverIndex(), -1);
        QVERIFY(!c->grabFrame());
        QVERIFY(!c->status().ok);
        return;
    }
    // With a driver present, createSystem selects index 0 by itself.
    QCOMPARE(c->driverIndex(), 0);
    QCOMPARE(c->driverName(0), TestPatternDevice::deviceName());
    QVERIFY(c->grabFrame());
}

QTEST_GUILESS_MAIN(TestCaptureControl)
#include "tst_capturecontrol.moc"
