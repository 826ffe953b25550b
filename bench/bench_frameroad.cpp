// The frame road on the first run's own settings (the auto-brightness effect and the text
// overlay of date and time on), against the plain JPEG encode of the same picture:
//   test-pattern frame -> GrabFrame (frame event, conversion or import into FrameImage)
//   -> ApplyOverlays "X" (auto-brightness, then the text) -> JPEG at quality 80 through
//   FrameImage's own encoder, as the capture tick does
// and the whole capture step (the same, then the HTTP header in front and the answer stored in
// the ring buffer), for 24-bit RGB frames (the test pattern's own format) and YUY2, UYVY and I420
// frames, at 640 x 480 and 1280 x 720, in megapixels per second. The plain encode reads the same
// picture in the layout the road leaves it in. Goals: the capture step costs at most 1.5 times
// the plain encode, and the auto-brightness effect less than 0.5 ms at 640 x 480. The ways are
// timed in alternating turns and each figure is the best turn, so that a busy neighbour on a
// shared machine does not decide the ratio.

#include "capture/ConvertFrame.h"
#include "capture/FrameGrab.h"
#include "capture/Overlays.h"
#include "common/AppState.h"
#include "effects/ImgxFilters.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "platform/capture/TestPatternDevice.h"
#include "server/EngineFrameSource.h"
#include "server/PictureCapture.h"
#include "server/ServerClock.h"
#include "server/StatusMeters.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#include <turbojpeg.h>

namespace {

constexpr int kQuality = 80;
constexpr int kMinTurns = 30;
constexpr qint64 kMinNs = 1'500'000'000;

// One TurboJPEG encoder with an output buffer made once, large enough for any frame.
class Encoder {
public:
    explicit Encoder(const QSize &size)
        : m_handle(tjInitCompress()), m_capacity(tjBufSize(size.width(), size.height(), TJSAMP_420)),
          m_buffer(tjAlloc(int(m_capacity)))
    {
    }
    ~Encoder()
    {
        tjFree(m_buffer);
        tjDestroy(m_handle);
    }
    unsigned long encode(const QImage &image)
    {
        unsigned long size = m_capacity;
        const int format = image.format() == QImage::Format_BGR888 ? TJPF_BGR : TJPF_BGRX;
        if (tjCompress2(m_handle, image.constBits(), image.width(), int(image.bytesPerLine()), image.height(),
                        format, &m_buffer, &size, TJSAMP_420, kQuality, TJFLAG_NOREALLOC) != 0)
            return 0;
        return size;
    }

private:
    tjhandle m_handle;
    unsigned long m_capacity;
    unsigned char *m_buffer;
};

// What the first run sets up: the auto-brightness effect (effect 1) and the text overlay of
// date and time with the first run's text, no picture.
OverlaySettings firstRunOverlay()
{
    OverlaySettings s;
    s.saved.TextOverlayOn = 1;
    s.saved.OverlayText = QStringLiteral("Corvala J9\r\n%DATE%, %TIME%");
    s.saved.TextLeft = 0;
    s.saved.TextTop = 0;
    s.saved.TextLineHeight = 16;
    s.saved.FontBackOn = 1;
    s.saved.FontColor = 0xFFFFFF;
    s.saved.TextFace = QStringLiteral("Arial");
    s.EffectTable.resize(15);
    s.EffectTable[1].enabled = 1;
    return s;
}

// One way through the road, timed in turns of a few frames.
struct Contender {
    std::function<void()> step;
    std::vector<double> msPerFrame;  // one figure a turn

    double best() const { return *std::min_element(msPerFrame.begin(), msPerFrame.end()); }
    double median() const
    {
        std::vector<double> sorted = msPerFrame;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// Runs the contenders in turns of about 10 ms each, one after the other, until each has run
// for kMinNs: load from elsewhere on the machine then falls on all of them alike, and the
// best turn of each shows what the code itself costs.
void contest(std::initializer_list<Contender *> contenders)
{
    std::vector<int> framesPerTurn;
    for (Contender *c : contenders) {
        QElapsedTimer clock;
        clock.start();
        int frames = 0;
        while (frames < 3 || clock.nsecsElapsed() < 20'000'000) {
            c->step();
            ++frames;
        }
        const double nsPerFrame = double(clock.nsecsElapsed()) / frames;
        framesPerTurn.push_back(std::clamp(int(10'000'000 / nsPerFrame), 3, 2000));
    }
    qint64 spent = 0;
    for (int turn = 0; turn < kMinTurns || spent < kMinNs * qint64(contenders.size()); ++turn) {
        int index = 0;
        for (Contender *c : contenders) {
            const int frames = framesPerTurn[size_t(index++)];
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < frames; ++i)
                c->step();
            const qint64 ns = clock.nsecsElapsed();
            spent += ns;
            c->msPerFrame.push_back(double(ns) / 1e6 / frames);
        }
    }
}

double megapixelsPerSecond(const QSize &size, double msPerFrame)
{
    return double(size.width()) * size.height() / msPerFrame / 1e3;
}

const char *formatName(uint32_t format)
{
    return format == j9cap::kBiRgb ? "RGB24"
        : format == j9cap::kFourccYuy2 ? "YUY2"
        : format == j9cap::kFourccUyvy ? "UYVY"
                                        : "I420";
}

void runSize(const QSize &size, uint32_t format)
{
    const bool yuy2 = format == j9cap::kFourccYuy2;
    const char *name = formatName(format);
    j9cap::TestPatternConfig config;
    config.format = format;
    config.width = size.width();
    config.height = size.height();
    std::vector<std::unique_ptr<j9cap::CaptureDevice>> devices;
    devices.push_back(std::make_unique<j9cap::TestPatternDevice>(config));
    j9cap::DeviceCaptureControl control(std::move(devices));
    control.setDriverIndex(0);

    CaptureSettings settings;
    FrameGrab grab(control, settings);
    ImagingObjects objects;
    InitImages(objects);
    ImgxImage &frameImage = objects.FrameImage;
    grab.setImages(&objects.FrameImage, &objects.PreviewImage);
    const OverlaySettings overlay = firstRunOverlay();
    grab.hooks().applyOverlays = [&](const QString &mode) { return ApplyOverlays(mode, objects, overlay); };
    app().flags.ServerRunning = true;
    app().flags.OverlayAllowed = true;
    app().flags.IsYuv2 = yuy2;
    frameImage.setJpegQuality(kQuality);

    Encoder encoder(size);
    const ImgxImage &held = frameImage;
    if (!grab.GrabFrame() || encoder.encode(held.image()) == 0 || !frameImage.encodeJpeg(nullptr).ok()) {
        std::printf("%dx%d: the road failed\n", size.width(), size.height());
        return;
    }
    const QImage still = held.image().copy();
    Contender plain{[&] { encoder.encode(still); }, {}};
    Contender road{[&] {
                       grab.GrabFrame();
                       frameImage.encodeJpeg(nullptr);
                   },
                   {}};

    // The whole capture step as the capture tick runs it: grab, JPEG, the HTTP header in
    // front, stored in the ring buffer (one slot).
    PicBuffer buffer;
    StatusMeters meters;
    PictureCapture capture(buffer, meters, &SystemClock::shared());
    ServerSettings serverSettings;
    serverSettings.PicBufferCount = 0;
    capture.setSettings(serverSettings);
    EngineFrameSource source([&] { return grab.GrabFrame(); }, frameImage);
    capture.setFrameSource(&source);
    capture.initBuffer();
    app().JpegQuality = kQuality;
    Contender step{[&] { capture.CaptureToBuffer(); }, {}};

    // The same road with the frame widened to 32-bit rows before the encode, as every frame
    // was before 24-bit frames kept their layout.
    Contender widened{[&] {
                          grab.GrabFrame();
                          frameImage.image();
                          frameImage.encodeJpeg(nullptr);
                      },
                      {}};
    if (format == j9cap::kBiRgb)
        contest({&plain, &road, &step, &widened});
    else
        contest({&plain, &road, &step});

    // The parts on their own, for finding where the time goes.
    j9cap::DeliveredFrame rendered = j9cap::renderTestPattern(config, 7);
    const j9conv::ConvertInput in{rendered.bytes.data(), uint32_t(rendered.bytes.size()), size.width(), size.height(),
                                  format == j9cap::kBiRgb ? 0u : format, yuy2, false};
    QImage target;
    const j9conv::ConvertPlan plan = j9conv::planConversion(in);
    ImgxImage imported;
    Contender conversion{[&] {
                             if (plan.import == j9conv::ImportKind::Converted)
                                 j9conv::runConversion(plan, in, target);
                             else
                                 imported.importDib(rendered.bytes.data(), plan.header);
                         },
                         {}};
    Contender overlayPart{[&] { ApplyOverlays(QStringLiteral("X"), objects, overlay); }, {}};
    Contender effectPart{[&] { ImgxFilters(frameImage).AutoBrightness(); }, {}};
    j9cap::DeliveredFrame scratch;
    auto &device = *control.device(0);
    Contender camera{[&] { device.grab(scratch, 0); }, {}};
    Contender grabOnly{[&] { grab.GrabFrame(); }, {}};
    contest({&conversion, &overlayPart, &effectPart, &camera, &grabOnly});

    // Figures are the best turn of each; the ratio of the median turns follows in brackets.
    const auto ratio = [&](const Contender &c) { return 100.0 * plain.best() / c.best(); };
    const auto medianRatio = [&](const Contender &c) { return 100.0 * plain.median() / c.median(); };
    std::printf("%-6s %4dx%-4d  plain encode %7.1f MP/s (%6.3f ms)   road %7.1f MP/s (%6.3f ms)   road/plain %5.1f%% "
                "(%5.1f%%)\n",
                name, size.width(), size.height(), megapixelsPerSecond(size, plain.best()), plain.best(),
                megapixelsPerSecond(size, road.best()), road.best(), ratio(road), medianRatio(road));
    std::printf("                  capture step into the ring buffer: %7.1f MP/s (%6.3f ms)   %.2fx the plain encode "
                "(median %.2fx; goal <= 1.5x)\n",
                megapixelsPerSecond(size, step.best()), step.best(), step.best() / plain.best(),
                step.median() / plain.median());
    if (format == j9cap::kBiRgb)
        std::printf("                  widened to 32-bit first: %7.1f MP/s (%6.3f ms)   %5.1f%% (%5.1f%%)\n",
                    megapixelsPerSecond(size, widened.best()), widened.best(), ratio(widened), medianRatio(widened));
    std::printf("                  parts: test-pattern frame %.3f ms, conversion or import %.3f ms, effect and text "
                "overlay %.3f ms, whole GrabFrame %.3f ms\n",
                camera.best(), conversion.best(), overlayPart.best(), grabOnly.best());
    std::printf("                  auto-brightness effect %.3f ms (median %.3f ms; goal < 0.5 ms at 640x480)\n",
                effectPart.best(), effectPart.median());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Optional arguments pick one format (RGB24, YUY2, UYVY, I420) and one width (640, 1280),
    // for profiling a single road.
    const QString onlyFormat = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int onlyWidth = argc > 2 ? std::atoi(argv[2]) : 0;
    std::printf("Frame road on the first run's settings (test pattern -> conversion -> auto-brightness -> text overlay "
                "-> JPEG q%d, 4:2:0)\n",
                kQuality);
    for (const uint32_t format : {j9cap::kBiRgb, j9cap::kFourccYuy2, j9cap::kFourccUyvy, j9cap::kFourccI420}) {
        if (!onlyFormat.isEmpty() && onlyFormat.compare(QLatin1String(formatName(format)), Qt::CaseInsensitive) != 0)
            continue;
        for (const QSize &size : {QSize(640, 480), QSize(1280, 720)}) {
            if (onlyWidth == 0 || onlyWidth == size.width())
                runSize(size, format);
        }
    }
    return 0;
}
