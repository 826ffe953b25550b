#pragma once
// The capture control over a list of devices: the V4L2 cameras first, then the test pattern.
// It keeps the last grabbed frame (for saving it as a bitmap and for frame events that run
// later), runs the live preview on a timer, and raises the frame event either inside the grab
// or from the event loop.

#include "platform/capture/CaptureControl.h"
#include "platform/capture/CaptureDevice.h"

#include <QTimer>
#include <memory>
#include <vector>

namespace j9cap {

class DeviceCaptureControl : public CaptureControl {
    Q_OBJECT
public:
    explicit DeviceCaptureControl(std::vector<std::unique_ptr<CaptureDevice>> devices, QObject *parent = nullptr);
    ~DeviceCaptureControl() override;

    // The system's control: V4L2 cameras under `deviceDir`, then the test pattern unless
    // J9_TESTPATTERN says "off". The first driver is connected.
    static std::unique_ptr<DeviceCaptureControl> createSystem(const QString &deviceDir = QStringLiteral("/dev"));

    CaptureDevice *device(int index) const;
    void setFrameEventTiming(FrameEventTiming timing) { m_timing = timing; }
    FrameEventTiming frameEventTiming() const { return m_timing; }
    // How long a grab waits for a camera's next frame.
    void setGrabWaitMs(int ms) { m_grabWaitMs = ms; }

    int driverCount() const override { return int(m_devices.size()); }
    QString driverName(int index = -1) const override;
    QString driverVersion(int index = -1) const override;
    int driverIndex() const override { return m_current; }
    CaptureResult setDriverIndex(int index) override;
    bool grabFrame() override;
    CaptureStatus status() const override;
    std::optional<BitmapInfoHeader> videoFormat() const override;
    bool saveFrameAsBitmap(const QString &path) override;
    bool showFormatDialog() override;
    bool showSourceDialog() override;
    bool showDisplayDialog() override { return false; }
    void setPreview(bool on) override;
    void setPreviewRate(int framesPerSecond) override;

protected:
    void previewStateChanged() override;

private:
    CaptureDevice *current() const { return device(m_current); }
    std::shared_ptr<DeliveredFrame> freeBuffer();
    void raiseFrameEvent(const std::shared_ptr<const DeliveredFrame> &frame);
    void previewTick();

    std::vector<std::unique_ptr<CaptureDevice>> m_devices;
    int m_current = -1;
    std::shared_ptr<DeliveredFrame> m_last;
    DeliveredFrame m_previewFrame;
    QTimer m_previewTimer;
    FrameEventTiming m_timing = FrameEventTiming::DuringGrab;
    int m_grabWaitMs = 2000;
    bool m_grabbing = false;
};

} // namespace j9cap
