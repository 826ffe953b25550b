/*
 * Runs the capture control over an owned list of devices, of which the one at m_current (-1 until
 * a driver is connected) is current. grabFrame fills a shared DeliveredFrame that becomes m_last,
 * and the frame event sees that buffer either at once or from a zero-delay timer that keeps it
 * alive. The preview timer runs only while preview is on and watched, and grabs into its own
 * buffer, so it never replaces the frame kept for saving. The m_grabbing flag keeps grabFrame and
 * previewTick from overlapping.
 */
#include "platform/capture/DeviceCaptureControl.h"

#include "common/EventLog.h"
#include "platform/capture/CaptureDialogHost.h"
#include "platform/capture/FrameToImage.h"
#include "platform/capture/TestPatternDevice.h"
#include "platform/capture/V4l2Device.h"

namespace j9cap {

namespace {
// Borrows the buffer's bytes without copying them, so the view holds only while f lives unchanged.
CaptureFrame viewOf(const DeliveredFrame &f)
{
    return {f.bytes.data(), uint32_t(f.bytes.size()), f.header};
}

// Clears a flag on every way out of a scope.
struct FlagGuard {
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    bool &m_flag;
};
} // namespace

DeviceCaptureControl::DeviceCaptureControl(std::vector<std::unique_ptr<CaptureDevice>> devices, QObject *parent)
    : CaptureControl(parent), m_devices(std::move(devices))
{
    m_previewTimer.setInterval(1000 / m_previewRate);
    connect(&m_previewTimer, &QTimer::timeout, this, &DeviceCaptureControl::previewTick);
}

DeviceCaptureControl::~DeviceCaptureControl()
{
    for (auto &d : m_devices)
        d->close();
}

std::unique_ptr<DeviceCaptureControl> DeviceCaptureControl::createSystem(const QString &deviceDir)
{
    std::vector<std::unique_ptr<CaptureDevice>> devices = enumerateV4l2Devices(deviceDir);
    // An unset or empty J9_TESTPATTERN still yields a default config, so the pattern device is
    // added unless the value contains "off".
    const auto pattern = TestPatternConfig::fromText(qEnvironmentVariable("J9_TESTPATTERN"));
    if (pattern)
        devices.push_back(std::make_unique<TestPatternDevice>(*pattern));
    auto control = std::make_unique<DeviceCaptureControl>(std::move(devices));
    if (pattern && pattern->eventsLater)
        control->setFrameEventTiming(FrameEventTiming::Later);
    // Connects the first device, a V4L2 camera when any was found. A failure is only logged and
    // leaves m_current at -1, and the control is still returned.
    if (control->driverCount() > 0) {
        const CaptureResult r = control->setDriverIndex(0);
        if (!r.ok)
            LogStatus(r.errorText);
    }
    return control;
}

CaptureDevice *DeviceCaptureControl::device(int index) const
{
    return index >= 0 && index < int(m_devices.size()) ? m_devices[size_t(index)].get() : nullptr;
}

QString DeviceCaptureControl::driverName(int index) const
{
    const CaptureDevice *d = index < 0 ? current() : device(index);
    return d ? d->name() : QString();
}

QString DeviceCaptureControl::driverVersion(int index) const
{
    const CaptureDevice *d = index < 0 ? current() : device(index);
    return d ? d->version() : QString();
}

CaptureResult DeviceCaptureControl::setDriverIndex(int index)
{
    CaptureDevice *next = device(index);
    if (!next)
        return CaptureResult::failure(380, QStringLiteral("Invalid property value"));
    // Selecting the current device again while it is open does nothing and emits no driverChanged.
    // When it is closed it is reopened, and the old != next check below keeps it from being closed
    // straight after.
    if (index == m_current && next->isOpen())
        return {};
    // The new driver must connect before the old one is let go, so that a failed switch
    // leaves the old camera running.
    const CaptureResult r = next->open();
    if (!r.ok)
        return r;
    if (CaptureDevice *old = current(); old && old != next)
        old->close();
    m_current = index;
    emit driverChanged(index);
    return {};
}

std::shared_ptr<DeliveredFrame> DeviceCaptureControl::freeBuffer()
{
    // A frame still held by a pending frame event must not be overwritten.
    if (m_last && m_last.use_count() == 1)
        return m_last;
    return std::make_shared<DeliveredFrame>();
}

bool DeviceCaptureControl::grabFrame()
{
    CaptureDevice *d = current();
    // m_grabbing refuses a nested grab, such as a DuringGrab frame handler calling grabFrame, or a
    // preview tick firing while the device yields during its wait.
    if (!d || m_grabbing)
        return false;
    FlagGuard guard(m_grabbing);
    std::shared_ptr<DeliveredFrame> frame = freeBuffer();
    if (!d->grab(*frame, m_grabWaitMs))
        return false;
    // m_last is replaced only on success, so a failed grab keeps the previous frame for
    // saveFrameAsBitmap.
    m_last = frame;
    if (frameDelivery())
        raiseFrameEvent(frame);
    return true;
}

void DeviceCaptureControl::raiseFrameEvent(const std::shared_ptr<const DeliveredFrame> &frame)
{
    if (m_timing == FrameEventTiming::DuringGrab) {
        emit frameEvent(viewOf(*frame));
        return;
    }
    // The lambda holds its own copy of the shared_ptr, which keeps the buffer alive and its use
    // count above 1 until the event runs; meanwhile freeBuffer hands out new buffers.
    QTimer::singleShot(0, this, [this, frame] { emit frameEvent(viewOf(*frame)); });
}

CaptureStatus DeviceCaptureControl::status() const
{
    const CaptureDevice *d = current();
    return d ? d->status() : CaptureStatus{};
}

std::optional<BitmapInfoHeader> DeviceCaptureControl::videoFormat() const
{
    const CaptureDevice *d = current();
    return d ? d->videoFormat() : std::nullopt;
}

bool DeviceCaptureControl::saveFrameAsBitmap(const QString &path)
{
    if (!m_last)
        return false;
    const QImage image = frameToImage(*m_last);
    // Saves the last grabbed frame, not the preview frame. It is false when nothing was grabbed,
    // the format cannot be converted, or writing fails.
    return !image.isNull() && image.save(path, "BMP");
}

bool DeviceCaptureControl::showFormatDialog()
{
    CaptureDevice *d = current();
    if (!d || !dialogHost())
        return false;
    const QList<CaptureFormatOption> options = d->formatOptions();
    if (options.isEmpty())
        return false;
    // A cancelled dialog or a rejected option changes nothing but still returns true; false means
    // only that no dialog was available.
    if (const auto chosen = dialogHost()->chooseFormat(d->name(), options, d->currentFormatOption()))
        d->selectFormatOption(*chosen);
    return true;
}

bool DeviceCaptureControl::showSourceDialog()
{
    CaptureDevice *d = current();
    if (!d || !dialogHost())
        return false;
    const auto request = d->sourceRequest();
    if (!request)
        return false;
    dialogHost()->editSource(*request);
    return true;
}

void DeviceCaptureControl::setPreview(bool on)
{
    m_preview = on;
    previewStateChanged();
}

void DeviceCaptureControl::previewStateChanged()
{
    // Frames are taken only for a preview that is on and seen.
    if (m_preview && m_previewWatched)
        m_previewTimer.start();
    else
        m_previewTimer.stop();
}

void DeviceCaptureControl::setPreviewRate(int framesPerSecond)
{
    if (framesPerSecond <= 0)
        return;
    m_previewRate = framesPerSecond;
    // The max keeps the interval at 1 ms or more: at 2000 frames per second, 1000 / 2000 is 0.
    m_previewTimer.setInterval(std::max(1, 1000 / framesPerSecond));
}

void DeviceCaptureControl::previewTick()
{
    CaptureDevice *d = current();
    // The isOpen check skips ticks while no device is connected. A wait of 0 takes the newest
    // frame at once, so a tick never blocks the event loop.
    if (!d || m_grabbing || !d->isOpen())
        return;
    FlagGuard guard(m_grabbing);
    // m_previewFrame is reused across ticks, so preview frames neither replace m_last nor raise
    // frame events.
    if (!d->grab(m_previewFrame, 0))
        return;
    const QImage image = frameToImage(m_previewFrame);
    if (!image.isNull())
        emit previewFrame(image);
}

} // namespace j9cap
