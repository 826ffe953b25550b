#pragma once
// `GrabFrame`, the capture control's frame event and `ConvertFrame`: one frame from the camera
// to the imaging objects, then its effects and overlays and, for the live frame, motion
// detection or saving. Works with frame events raised inside the grab and with frame events
// that arrive later from the event loop.
//
// What the program wires: the control, the settings struct, the two imaging objects and the
// hooks below (overlays, motion/saving, JPEG quality, the bitmap writer). The flags live in
// app().flags.

#include "capture/CaptureSettings.h"
#include "imgx/ImgxImage.h"
#include "platform/capture/CaptureControl.h"
#include "common/Waits.h"

#include <QObject>
#include <functional>

struct FrameGrabHooks {
    // ApplyOverlays in mode "X" (FrameImage) or "Y" (PreviewImage); the result is ignored.
    std::function<bool(const QString &mode)> applyOverlays;
    std::function<void()> detectMotion;
    std::function<void()> saveCurrentPicture;
    // Gives the object the JPEG quality when its own differs (set by default).
    std::function<void(ImgxImage &image, int quality)> syncJpegQuality;
    // Writes the object as a BMP file (by default with the object's own BMP export).
    std::function<bool(ImgxImage &image, const QString &path)> saveBitmap;
};

class FrameGrab : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultWaitMs = 10000;

    FrameGrab(j9cap::CaptureControl &control, const CaptureSettings &settings, QObject *parent = nullptr);

    void setImages(ImgxImage *frameImage, ImgxImage *previewImage);
    FrameGrabHooks &hooks() { return m_hooks; }

    bool GrabFrame();
    void ezVidCap1_FrameEvent(const j9cap::CaptureFrame &frame);
    bool ConvertFrame(const j9cap::CaptureFrame &frame);

    bool ConvertOk() const { return m_convertOk; }
    // For tests: a shorter wait than the 10 seconds, and how the last wait ended.
    void setWaitMs(int ms) { m_waitMs = ms; }
    WaitOutcome lastWaitEnd() const { return m_lastWaitEnd; }

private:
    void requestOneFrame();
    void restorePreview();
    bool importPicture(const QImage &picture);
    bool importFrameBytes(const j9cap::CaptureFrame &frame, const BitmapInfoHeader &header);
    void reportCaptureError();

    j9cap::CaptureControl &m_control;
    const CaptureSettings &m_settings;
    ImgxImage *m_frameImage = nullptr;
    ImgxImage *m_previewImage = nullptr;
    FrameGrabHooks m_hooks;
    bool m_convertOk = false;
    int m_waitMs = kDefaultWaitMs;
    WaitOutcome m_lastWaitEnd = WaitOutcome::Done;
    QImage m_scratch;  // conversion target when neither object takes the frame
};
