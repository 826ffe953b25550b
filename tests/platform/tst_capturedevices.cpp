// The capture devices without a camera: the test pattern's frames in every format, the frame
// picture used for the preview and bitmaps, the V4L2 format tables, repacking and MJPEG
// decoding, and enumeration of a folder without cameras.

#include "platform/capture/FrameToImage.h"
#include "platform/capture/MjpegDecoder.h"
#include "platform/capture/TestPatternDevice.h"
#include "platform/capture/V4l2Device.h"
#include "platform/capture/V4l2Formats.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <linux/videodev2.h>
#include <turbojpeg.h>

using namespace j9cap;

namespace {
// Largest difference over the three channels; tests use it as a tolerance because YUV conversion
// and JPEG are lossy.
int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A 64 x 48 configuration; the expected sizes in patternFormats_data are derived from these
// dimensions.
TestPatternConfig config(TestPatternMode mode, uint32_t format, QRgb colour = qRgb(128, 128, 128))
{
    TestPatternConfig c;
    c.mode = mode;
    c.format = format;
    c.width = 64;
    c.height = 48;
    c.uniformColor = colour;
    return c;
}
} // namespace

class TestCaptureDevices : public QObject {
    Q_OBJECT
private slots:
    void configFromText_data();
    void configFromText();
    void patternFormats_data();
    void patternFormats();
    void patternMotion_data();
    void patternMotion();
    void neverDeliveringPattern();
    void patternFormatDialogAndSource();
    void captureNodes_data();
    void captureNodes();
    void deliveryFormats_data();
    void deliveryFormats();
    void fourccText();
    void repackPackedWithPadding();
    void repackRgbIsBottomUpBgr_data();
    void repackRgbIsBottomUpBgr();
    void repackPlanarAndShortFrames();
    void mjpegDecodes();
    void mjpegRejectsGarbage();
    void enumerationWithoutCameras();
};

// Empty text turns the pattern on with defaults: RGB, 640 x 480, events inside the grab. "off" in
// any token, also written "Off", turns it off. Tokens pick mode, format, size and later timing,
// and an odd size such as 321 x 240 is dropped so the default size stays.
void TestCaptureDevices::configFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("later");
    QTest::newRow("unset") << "" << true << 0 << uint(kBiRgb) << QSize(640, 480) << false;
    QTest::newRow("off") << "off" << false << 0 << 0u << QSize() << false;
    QTest::newRow("Off among others") << "still, Off" << false << 0 << 0u << QSize() << false;
    QTest::newRow("full") << "still,yuy2,320x240,later" << true << int(TestPatternMode::Still) << uint(kFourccYuy2)
                          << QSize(320, 240) << true;
    QTest::newRow("odd size ignored") << "never,i420,321x240" << true << int(TestPatternMode::Never)
                                      << uint(kFourccI420) << QSize(640, 480) << false;
}

void TestCaptureDevices::configFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    const auto c = TestPatternConfig::fromText(text);
    QCOMPARE(bool(c), on);
    // A disabled configuration is nullopt; the remaining columns are checked only when it is on.
    if (!c)
        return;
    QTEST(int(c->mode), "mode");
    QTEST(c->format, "format");
    QTEST(QSize(c->width, c->height), "size");
    QTEST(c->eventsLater, "later");
}

// 64 x 48 is 3072 pixels. RGB24 takes 3 bytes each, 9216. The 4:2:2 formats take 2 bytes, 6144.
// I420 has a full luma plane plus two quarter-size chroma planes, 3072 * 3 / 2 = 4608 bytes, that
// is 12 bits per pixel.
void TestCaptureDevices::patternFormats_data()
{
    QTest::addColumn<uint>("format");
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<uint>("size");
    QTest::newRow("RGB24") << uint(kBiRgb) << 24 << 64u * 48 * 3;
    QTest::newRow("YUY2") << uint(kFourccYuy2) << 16 << 64u * 48 * 2;
    QTest::newRow("UYVY") << uint(kFourccUyvy) << 16 << 64u * 48 * 2;
    QTest::newRow("I420") << uint(kFourccI420) << 12 << 64u * 48 * 3 / 2;
}

void TestCaptureDevices::patternFormats()
{
    QFETCH(uint, format);
    QFETCH(uint, size);
    // Pure red, pure blue and a mixed colour catch swapped channels or swapped U and V; the
    // tolerance of 8 covers YUV rounding.
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(30, 200, 90)}) {
        const DeliveredFrame f = renderTestPattern(config(TestPatternMode::Uniform, format, colour), 5);
        QCOMPARE(f.header.compression, format);
        QTEST(int(f.header.bitCount), "bitCount");
        QCOMPARE(f.header.sizeImage, size);
        QCOMPARE(uint(f.bytes.size()), size);
        const QImage image = frameToImage(f);
        QCOMPARE(image.size(), QSize(64, 48));
        QVERIFY2(distance(image.pixel(10, 40), colour) <= 8, qPrintable(QColor(image.pixel(10, 40)).name()));
    }
    // Colour bars: white on the left, black on the right, in every format.
    const QImage bars = frameToImage(renderTestPattern(config(TestPatternMode::Still, format), 0));
    // x = 2 lies in the first bar and x = 61 in the last, each near an edge of the 64-pixel width.
    QVERIFY(distance(bars.pixel(2, 2), qRgb(255, 255, 255)) <= 4);
    QVERIFY(distance(bars.pixel(61, 2), qRgb(0, 0, 0)) <= 4);
}

void TestCaptureDevices::patternMotion_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("changes");
    QTest::newRow("moving") << int(TestPatternMode::Moving) << true;
    QTest::newRow("still") << int(TestPatternMode::Still) << false;
    QTest::newRow("uniform") << int(TestPatternMode::Uniform) << false;
}

void TestCaptureDevices::patternMotion()
{
    QFETCH(int, mode);
    QFETCH(bool, changes);
    // Every mode in every format: a rendered frame depends only on its number, and only Moving
    // differs between frames 3 and 4.
    for (uint32_t format : {kBiRgb, kFourccYuy2, kFourccUyvy, kFourccI420}) {
        const TestPatternConfig c = config(TestPatternMode(mode), format);
        QCOMPARE(renderTestPattern(c, 3).bytes, renderTestPattern(c, 3).bytes);
        QCOMPARE(renderTestPattern(c, 3).bytes != renderTestPattern(c, 4).bytes, changes);
        TestPatternDevice device(c);
        DeliveredFrame grabbed;
        QVERIFY(!device.grab(grabbed, 0));  // not connected
        QVERIFY(device.open().ok);
        QVERIFY(device.grab(grabbed, 0));
        // Successive grabs deliver frames 0, 1, 2 and so on, each equal to renderTestPattern for
        // that number.
        QCOMPARE(grabbed.bytes, renderTestPattern(c, 0).bytes);
        QVERIFY(device.grab(grabbed, 0));
        QCOMPARE(grabbed.bytes, renderTestPattern(c, 1).bytes);
        // The same buffer again and again: only the block moves, the picture stays exact.
        for (uint64_t k = 2; k < 40; ++k) {
            QVERIFY(device.grab(grabbed, 0));
            QCOMPARE(grabbed.bytes, renderTestPattern(c, k).bytes);
        }
        // A buffer with other contents and a zero stamp must still be overwritten with frame 40 in
        // full, so the device may not rely on the buffer holding its previous frame.
        DeliveredFrame stranger = grabbed;
        stranger.stamp = 0;
        std::fill(stranger.bytes.begin(), stranger.bytes.end(), uint8_t(7));
        QVERIFY(device.grab(stranger, 0));
        QCOMPARE(stranger.bytes, renderTestPattern(c, 40).bytes);
    }
}

// Never mode opens and reports its format, yet grab gives no frame, even with a nonzero wait.
void TestCaptureDevices::neverDeliveringPattern()
{
    TestPatternDevice device(config(TestPatternMode::Never, kBiRgb));
    QVERIFY(device.open().ok);
    DeliveredFrame f;
    QVERIFY(!device.grab(f, 100));
    QCOMPARE(device.status().imageWidth, 64u);
    QCOMPARE(device.videoFormat()->bitCount, uint16_t(24));
}

void TestCaptureDevices::patternFormatDialogAndSource()
{
    TestPatternDevice device(config(TestPatternMode::Moving, kBiRgb));
    QVERIFY(device.open().ok);
    const auto options = device.formatOptions();
    // The 320-wide I420 option is found by searching, so the test does not depend on the order of
    // the options.
    QVERIFY(options.size() >= 16);
    int i420 = -1;
    for (int i = 0; i < options.size(); ++i)
        if (options[i].fourcc == kFourccI420 && options[i].width == 320)
            i420 = i;
    QVERIFY(i420 >= 0);
    QVERIFY(device.selectFormatOption(i420));
    QCOMPARE(device.currentFormatOption(), i420);
    QCOMPARE(device.videoFormat()->compression, kFourccI420);
    // Selecting an option changes both videoFormat and status to that option's format and size.
    QCOMPARE(device.status().imageHeight, 240u);
    // An index equal to the count is out of range and refused.
    QVERIFY(!device.selectFormatOption(options.size()));
    const auto source = device.sourceRequest();
    QVERIFY(source);
    // Selecting the Never input through the source request takes effect at once: the next grab
    // fails.
    QVERIFY(source->selectInput(int(TestPatternMode::Never)));
    DeliveredFrame f;
    QVERIFY(!device.grab(f, 0));
}

// A camera node must capture video and stream. When V4L2_CAP_DEVICE_CAPS is set, the node's own
// device caps decide, so a camera's metadata node is refused although the device as a whole
// captures. Older drivers without device caps are judged by the caps field.
void TestCaptureDevices::captureNodes_data()
{
    QTest::addColumn<uint>("caps");
    QTest::addColumn<uint>("deviceCaps");
    QTest::addColumn<bool>("camera");
    const uint capture = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    QTest::newRow("capture node") << (capture | V4L2_CAP_DEVICE_CAPS) << capture << true;
    QTest::newRow("metadata node of a camera") << (capture | V4L2_CAP_META_CAPTURE | V4L2_CAP_DEVICE_CAPS)
                                               << uint(V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING) << false;
    QTest::newRow("output only") << uint(V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS)
                                 << uint(V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING) << false;
    QTest::newRow("no streaming") << uint(V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE) << 0u << false;
    QTest::newRow("old driver without device caps") << capture << 0u << true;
}

void TestCaptureDevices::captureNodes()
{
    QFETCH(uint, caps);
    QFETCH(uint, deviceCaps);
    QTEST(v4l2::isCaptureNode(caps, deviceCaps), "camera");
}

// The 320 x 240 headers show the mapping. Both 24-bit orders and MJPEG become kBiRgb at 320*240*3
// = 230400 bytes. YUYV and UYVY take 153600, and YU12 and YV12 keep 12 bits, 115200. NV12 is not
// taken and gives an all-zero header.
void TestCaptureDevices::deliveryFormats_data()
{
    QTest::addColumn<uint>("pixelFormat");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<uint>("compression");
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<uint>("sizeImage");
    QTest::newRow("YUYV") << uint(V4L2_PIX_FMT_YUYV) << true << kFourccYuy2 << 16 << 320u * 240 * 2;
    QTest::newRow("UYVY") << uint(V4L2_PIX_FMT_UYVY) << true << kFourccUyvy << 16 << 320u * 240 * 2;
    QTest::newRow("YU12") << uint(V4L2_PIX_FMT_YUV420) << true << kFourccI420 << 12 << 320u * 240 * 3 / 2;
    QTest::newRow("YV12") << uint(V4L2_PIX_FMT_YVU420) << true << kFourccYv12 << 12 << 320u * 240 * 3 / 2;
    QTest::newRow("RGB24") << uint(V4L2_PIX_FMT_RGB24) << true << kBiRgb << 24 << 320u * 240 * 3;
    QTest::newRow("BGR24") << uint(V4L2_PIX_FMT_BGR24) << true << kBiRgb << 24 << 320u * 240 * 3;
    QTest::newRow("MJPEG") << uint(V4L2_PIX_FMT_MJPEG) << true << kBiRgb << 24 << 320u * 240 * 3;
    QTest::newRow("NV12 not taken") << uint(V4L2_PIX_FMT_NV12) << false << 0u << 0 << 0u;
}

void TestCaptureDevices::deliveryFormats()
{
    QFETCH(uint, pixelFormat);
    QFETCH(bool, taken);
    QCOMPARE(bool(v4l2::deliveryFormatFor(pixelFormat)), taken);
    const BitmapInfoHeader h = v4l2::deliveredHeader(pixelFormat, 320, 240);
    QTEST(h.compression, "compression");
    QTEST(int(h.bitCount), "bitCount");
    QTEST(h.sizeImage, "sizeImage");
    // A rank of 1000 or more marks a format that is not taken.
    QCOMPARE(v4l2::preferenceRank(pixelFormat) < 1000, taken);
}

void TestCaptureDevices::fourccText()
{
    QCOMPARE(v4l2::fourccText(V4L2_PIX_FMT_YUYV), QStringLiteral("YUYV"));
    QCOMPARE(v4l2::fourccText(0x01020304), QStringLiteral("????"));
    // The version is packed as major << 16 | minor << 8 | patch; here that gives 6.1.55.
    QCOMPARE(v4l2::versionText("uvcvideo", (6u << 16) | (1u << 8) | 55u), QStringLiteral("uvcvideo 6.1.55"));
}

void TestCaptureDevices::repackPackedWithPadding()
{
    // 2 x 2 YUYV with rows of 8 bytes (4 bytes of padding each).
    const std::vector<uint8_t> src = {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE, 5, 6, 7, 8, 0xEE, 0xEE, 0xEE, 0xEE};
    DeliveredFrame out;
    QString error;
    // The stride of 8 tells repackFrame to skip the padding; 2 x 2 YUYV needs 4 bytes a row, so
    // only the 8 payload bytes remain.
    QVERIFY(v4l2::repackFrame(V4L2_PIX_FMT_YUYV, src.data(), src.size(), 2, 2, 8, out, &error));
    QCOMPARE(out.bytes, std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(out.header.compression, kFourccYuy2);
}

void TestCaptureDevices::repackRgbIsBottomUpBgr_data()
{
    QTest::addColumn<uint>("pixelFormat");
    QTest::newRow("RGB24") << uint(V4L2_PIX_FMT_RGB24);
    QTest::newRow("BGR24") << uint(V4L2_PIX_FMT_BGR24);
}

void TestCaptureDevices::repackRgbIsBottomUpBgr()
{
    QFETCH(uint, pixelFormat);
    const bool rgb = pixelFormat == V4L2_PIX_FMT_RGB24;
    // 1 x 2: top pixel red, bottom pixel blue, in the camera's own byte order.
    const std::vector<uint8_t> src = rgb ? std::vector<uint8_t>{255, 0, 0, 0, 0, 255}
                                         : std::vector<uint8_t>{0, 0, 255, 255, 0, 0};
    DeliveredFrame out;
    QVERIFY(v4l2::repackFrame(pixelFormat, src.data(), src.size(), 1, 2, 3, out, nullptr));
    // Rows padded to 4 bytes, bottom row first, blue-green-red.
    QCOMPARE(out.bytes, std::vector<uint8_t>({255, 0, 0, 0, 0, 0, 255, 0}));
    const QImage image = frameToImage(out);
    QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(0, 1), qRgb(0, 0, 255));
}

void TestCaptureDevices::repackPlanarAndShortFrames()
{
    // 4 x 2 YU12 with a line stride of 6: luma rows of 6, chroma rows of 3.
    const std::vector<uint8_t> src = {1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0, 9, 10, 0, 11, 12, 0};
    DeliveredFrame out;
    // Both luma rows lose 2 pad bytes. Each chroma plane of 2 x 1 uses half the stride, 3, and
    // loses 1 byte. The result is 4*2*3/2 = 12 bytes.
    QVERIFY(v4l2::repackFrame(V4L2_PIX_FMT_YUV420, src.data(), src.size(), 4, 2, 6, out, nullptr));
    QCOMPARE(out.bytes, std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    QCOMPARE(out.header.compression, kFourccI420);
    QString error;
    // 10 bytes is fewer than the 18 that the strides need, so this frame is refused as short. 15
    // bytes cannot hold two YUYV rows of stride 8, and MJPEG is refused by repackFrame.
    QVERIFY(!v4l2::repackFrame(V4L2_PIX_FMT_YUV420, src.data(), 10, 4, 2, 6, out, &error));
    QVERIFY(error.contains("short frame"));
    QVERIFY(!v4l2::repackFrame(V4L2_PIX_FMT_YUYV, src.data(), 15, 4, 2, 8, out, &error));
    QVERIFY(!v4l2::repackFrame(V4L2_PIX_FMT_MJPEG, src.data(), src.size(), 4, 2, 8, out, &error));
}

// Encoding the known picture at 4:4:4 and quality 95 keeps the decoded colours within 6 of the
// source.
void TestCaptureDevices::mjpegDecodes()
{
    // A 16 x 8 picture: left half red, right half blue.
    std::vector<uint8_t> rgb(16 * 8 * 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t *p = rgb.data() + (y * 16 + x) * 3;
            // Green stays 0 from the vector's zero fill.
            p[0] = x < 8 ? 255 : 0;
            p[2] = x < 8 ? 0 : 255;
        }
    tjhandle enc = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long jpegSize = 0;
    QCOMPARE(tjCompress2(enc, rgb.data(), 16, 0, 8, TJPF_RGB, &jpeg, &jpegSize, TJSAMP_444, 95, 0), 0);
    MjpegDecoder decoder;
    DeliveredFrame out;
    QString error;
    const bool ok = decoder.decode(jpeg, jpegSize, out, &error);
    // The JPEG buffer and the compressor are freed before any check can leave the test early.
    tjFree(jpeg);
    tjDestroy(enc);
    QVERIFY2(ok, qPrintable(error));
    // The decoder produces a 24-bit kBiRgb header, the same as the MJPEG delivery format above.
    QCOMPARE(out.header.width, 16);
    QCOMPARE(out.header.height, 8);
    QCOMPARE(out.header.bitCount, uint16_t(24));
    QCOMPARE(out.header.compression, kBiRgb);
    const QImage image = frameToImage(out);
    // The sample points lie well away from the colour split at x = 8, where compression blurs the
    // edge.
    QVERIFY(distance(image.pixel(2, 1), qRgb(255, 0, 0)) <= 6);
    QVERIFY(distance(image.pixel(13, 6), qRgb(0, 0, 255)) <= 6);
}

void TestCaptureDevices::mjpegRejectsGarbage()
{
    MjpegDecoder decoder;
    DeliveredFrame out;
    QString error;
    const std::vector<uint8_t> garbage(100, 0x42);
    // Garbage input fails and fills the error text; a null, empty buffer fails too.
    QVERIFY(!decoder.decode(garbage.data(), garbage.size(), out, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!decoder.decode(nullptr, 0, out, &error));
}

// enumerateV4l2Devices scans the folder it is given: an empty folder, plain files named like
// nodes, and a missing folder all give no devices.
void TestCaptureDevices::enumerationWithoutCameras()
{
    QTemporaryDir dir;
    QVERIFY(enumerateV4l2Devices(dir.path()).empty());
    // Files that look like nodes but answer no capability query are not cameras.
    for (const char *name : {"video0", "video12", "videoX"}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(enumerateV4l2Devices(dir.path()).empty());
    // probeV4l2Node refuses both a plain file and a path that does not exist.
    QVERIFY(!probeV4l2Node(dir.filePath("video0")));
    QVERIFY(!probeV4l2Node(dir.filePath("missing")));
    QVERIFY(enumerateV4l2Devices(dir.filePath("no such folder")).empty());
}

QTEST_GUILESS_MAIN(TestCaptureDevices)
#include "tst_capturedevices.moc"
