#pragma once
// The built-in test-pattern camera. It lets a machine without a camera run the server and
// gives the tests a camera whose every frame is known: colour bars over a grey ramp with a
// white block that moves a step per frame (so motion detection sees change). Modes for tests:
// a still picture, one uniform colour, and a camera that never delivers.
//
// The environment variable J9_TESTPATTERN configures it: "off" removes it from the driver
// list; otherwise a comma list of a mode (moving, still, uniform, never), a format (rgb24,
// yuy2, uyvy, i420), a size ("320x240") and "later" for frame events from the event loop.

#include "platform/capture/CaptureDevice.h"

#include <QRect>
#include <QRgb>
#include <optional>

namespace j9cap {

enum class TestPatternMode { Moving, Still, Uniform, Never };

struct TestPatternConfig {
    TestPatternMode mode = TestPatternMode::Moving;
    uint32_t format = kBiRgb;  // kBiRgb (24-bit), kFourccYuy2, kFourccUyvy or kFourccI420
    int width = 640;
    int height = 480;
    QRgb uniformColor = qRgb(128, 128, 128);
    bool eventsLater = false;

    // nullopt when the value says "off". Unknown words are ignored.
    static std::optional<TestPatternConfig> fromText(const QString &value);
};

// The frame a test-pattern camera with this configuration delivers as its frame `number`.
DeliveredFrame renderTestPattern(const TestPatternConfig &config, uint64_t number);

class TestPatternDevice : public CaptureDevice {
public:
    explicit TestPatternDevice(const TestPatternConfig &config = {});

    static QString deviceName() { return QStringLiteral("J9 Test Pattern"); }

    const TestPatternConfig &config() const { return m_config; }
    void setConfig(const TestPatternConfig &config);
    uint64_t framesDelivered() const { return m_next; }

    QString name() const override { return deviceName(); }
    QString version() const override { return QStringLiteral("1.0"); }
    CaptureResult open() override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool grab(DeliveredFrame &frame, int waitMs) override;
    CaptureStatus status() const override;
    std::optional<BitmapInfoHeader> videoFormat() const override;
    QList<CaptureFormatOption> formatOptions() const override;
    int currentFormatOption() const override;
    bool selectFormatOption(int index) override;
    std::optional<CaptureSourceRequest> sourceRequest() override;

private:
    void renderInto(DeliveredFrame &frame, uint64_t number);
    bool holdsLastFrame(const DeliveredFrame &frame) const;

    TestPatternConfig m_config;
    bool m_open = false;
    uint64_t m_next = 0;
    DeliveredFrame m_background;  // the frame without its moving block, made once per config
    uint64_t m_lastStamp = 0;     // stamp of the last frame rendered
    QRect m_lastBlock;            // where its block is
};

} // namespace j9cap
