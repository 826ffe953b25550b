#pragma once
// The capture control: the one object through which the server drives cameras. It lists the
// drivers, connects one, runs its live preview, and grabs single frames whose frame event hands
// the bytes to the frame road. Real cameras (V4L2) and the built-in test pattern sit behind the
// same control; tests use the test pattern or a fake of this interface.
//
// The members mirror what the server relies on and no more. A grab never raises an error box
// for a device fault: the device logs one line and the grab answers "no frame".

#include "platform/capture/CaptureTypes.h"

#include <QImage>
#include <QObject>
#include <optional>

namespace j9cap {

class CaptureDialogHost;

class CaptureControl : public QObject {
    Q_OBJECT
public:
    explicit CaptureControl(QObject *parent = nullptr) : QObject(parent) {}
    ~CaptureControl() override = default;

    // Drivers, 0-based. driverName()/driverVersion() with -1 mean the current driver.
    virtual int driverCount() const = 0;
    virtual QString driverName(int index = -1) const = 0;
    virtual QString driverVersion(int index = -1) const = 0;
    virtual int driverIndex() const = 0;
    // Connects that driver; on failure the previous driver stays connected and current.
    virtual CaptureResult setDriverIndex(int index) = 0;

    // Takes one frame from the current driver. True when a frame was delivered; when delivery
    // is armed, the frame event follows (during the call or later, see FrameEventTiming).
    virtual bool grabFrame() = 0;
    void setFrameDelivery(bool armed) { m_deliveryArmed = armed; }
    bool frameDelivery() const { return m_deliveryArmed; }

    // The capture window's answers: frame size and the format of delivered frames.
    virtual CaptureStatus status() const = 0;
    virtual std::optional<BitmapInfoHeader> videoFormat() const = 0;

    // Writes the last grabbed frame as a BMP file. False when there is none or writing failed.
    virtual bool saveFrameAsBitmap(const QString &path) = 0;

    // The driver dialogs. True when the dialog was shown (also when the user cancelled it).
    virtual bool showFormatDialog() = 0;
    virtual bool showSourceDialog() = 0;
    virtual bool showDisplayDialog() = 0;
    void setDialogHost(CaptureDialogHost *host) { m_dialogHost = host; }
    CaptureDialogHost *dialogHost() const { return m_dialogHost; }

    // The live preview: on/off, frames per second, and how the picture sits in its window.
    virtual void setPreview(bool on) = 0;
    bool preview() const { return m_preview; }
    virtual void setPreviewRate(int framesPerSecond) = 0;
    int previewRate() const { return m_previewRate; }
    void setStretch(bool on);
    bool stretch() const { return m_stretch; }
    void setCenter(bool on);
    bool center() const { return m_center; }
    // Whether the preview window is on screen. While it is not (the program minimised, in the
    // tray, the camera view hidden), no preview frames are taken; the preview stays on and
    // takes them again once the window is shown.
    void setPreviewWatched(bool watched);
    bool previewWatched() const { return m_previewWatched; }

    // Placement of the preview window, in twips of the main window. zOrder(0) brings it to
    // the front, zOrder(1) sends it behind the other controls.
    void setLeftTwips(int twips);
    void setTopTwips(int twips);
    void setVisible(bool visible);
    void zOrder(int position) { emit zOrderRequested(position); }
    CaptureWindowPlacement placement() const { return m_placement; }

signals:
    // Raised for a delivered frame while delivery is armed; the frame is valid only inside.
    void frameEvent(const j9cap::CaptureFrame &frame);
    // A picture for the live preview window, at the preview rate while the preview is on.
    void previewFrame(const QImage &image);
    void previewLayoutChanged();
    void placementChanged();
    void zOrderRequested(int position);
    void driverChanged(int index);

protected:
    // The preview's on/off or its being watched changed.
    virtual void previewStateChanged() {}

    bool m_preview = false;
    int m_previewRate = 15;
    bool m_previewWatched = true;

private:
    bool m_deliveryArmed = false;
    bool m_stretch = false;
    bool m_center = false;
    CaptureWindowPlacement m_placement;
    CaptureDialogHost *m_dialogHost = nullptr;
};

} // namespace j9cap
