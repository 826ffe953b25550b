/*
 * Grabs one camera frame on request and converts it into the live and preview imaging objects,
 * then runs overlays and the motion or save step on it. GrabFrame asks the capture control for a
 * frame and waits up to m_waitMs for the frame event handler to clear FrameRequested and FrameBusy
 * in app().flags. Those two flags are the shared state: FrameRequested marks a frame still wanted,
 * and FrameBusy marks a conversion in progress. setImages must be called before grabbing,
 * otherwise the imports fail. GrabFrame returns the last conversion result kept in m_convertOk.
 */
#include "capture/FrameGrab.h"

#include "capture/ConvertFrame.h"
#include "common/AppState.h"

#include <QCoreApplication>

FrameGrab::FrameGrab(j9cap::CaptureControl &control, const CaptureSettings &settings, QObject *parent)
    : QObject(parent), m_control(control), m_settings(settings)
{
    // The default writer refuses a null image and reports whether the BMP export succeeded.
    m_hooks.saveBitmap = [](ImgxImage &image, const QString &path) {
        return !image.isNull() && image.exportFile(path, ImgxFileFormat::Bmp).ok();
    };
    // The quality is set only when it differs from the object's current value.
    m_hooks.syncJpegQuality = [](ImgxImage &image, int quality) {
        if (image.jpegQuality() != quality)
            image.setJpegQuality(quality);
    };
    // Every frame the control raises goes to the handler, both during a grab and later from the
    // event loop.
    connect(&m_control, &j9cap::CaptureControl::frameEvent, this, &FrameGrab::ezVidCap1_FrameEvent);
}

void FrameGrab::setImages(ImgxImage *frameImage, ImgxImage *previewImage)
{
    m_frameImage = frameImage;
    m_previewImage = previewImage;
}

bool FrameGrab::GrabFrame()
{
    AppFlags &f = app().flags;
    // A grab runs only when the server or the preview takes the frame and no conversion is
    // running; otherwise the previous m_convertOk is returned.
    if ((f.ServerRunning || f.PreviewWanted) && !f.FrameBusy) {
        // Lets waiting user input run before the grab, as the one thread must stay responsive.
        QCoreApplication::processEvents();
        requestOneFrame();
        // If the handler already ran inside grabFrame, both flags are clear and the wait ends at
        // once; a timeout is recorded in m_lastWaitEnd.
        m_lastWaitEnd = WaitUntil([&f] { return !f.FrameBusy && !f.FrameRequested; }, m_waitMs);
    }
    // If no frame arrived, this is still the previous conversion's result.
    const bool result = m_convertOk;
    restorePreview();
    // FrameBusy is cleared on every return, including after a timed-out wait.
    f.FrameBusy = false;
    return result;
}

void FrameGrab::requestOneFrame()
{
    // The flag is set before grabFrame so that a frame event raised inside the call passes the
    // handler's check.
    app().flags.FrameRequested = true;
    if (m_hooks.syncJpegQuality) {
        for (ImgxImage *image : {m_frameImage, m_previewImage})
            if (image)
                m_hooks.syncJpegQuality(*image, app().JpegQuality);
    }
    // The preview is stopped for the grab; restorePreview turns it back on afterwards.
    m_control.setPreview(false);
    m_control.setFrameDelivery(true);
    m_control.grabFrame();
}

void FrameGrab::restorePreview()
{
    // While the window is being dragged, the preview is left off.
    if (!app().flags.WindowDragging)
        m_control.setPreview(m_settings.Preview != 0);
    // A frame rate of 0 or less leaves the preview rate as it was.
    if (m_settings.Framerate > 0)
        m_control.setPreviewRate(m_settings.Framerate);
}

void FrameGrab::ezVidCap1_FrameEvent(const j9cap::CaptureFrame &frame)
{
    // Delivery is switched off at the first event, including an event that is ignored below.
    m_control.setFrameDelivery(false);
    AppFlags &f = app().flags;
    // Unrequested frames, and frames that arrive during a conversion, are dropped.
    if (!f.FrameRequested || f.FrameBusy)
        return;
    // Set before converting so that any event delivered while the hooks run is dropped by the
    // check above.
    f.FrameBusy = true;
    const bool ok = ConvertFrame(frame);
    if (f.ServerRunning && f.FrameRequested) {
        if (ok) {
            if (f.OverlayAllowed && m_hooks.applyOverlays)
                m_hooks.applyOverlays(QStringLiteral("X"));
            if (m_settings.SavePicture == 1) {
                // With Movement 1, motion detection runs instead of a direct save; a hook that is
                // not set skips the step.
                const auto &step = m_settings.Movement == 1 ? m_hooks.detectMotion : m_hooks.saveCurrentPicture;
                if (step)
                    step();
            }
        } else {
            reportCaptureError();
        }
    }
    // When both the server and the preview are on, a failed frame can show the error message
    // twice.
    if (f.PreviewWanted && f.FrameRequested) {
        if (ok && f.OverlayAllowed && m_hooks.applyOverlays)
            m_hooks.applyOverlays(QStringLiteral("Y"));
        else if (!ok)
            reportCaptureError();
    }
    // Clearing both flags ends GrabFrame's wait.
    f.FrameRequested = false;
    f.FrameBusy = false;
}

void FrameGrab::reportCaptureError()
{
    if (m_settings.ShowMessages == 1)
        app().prompts().ask(QStringLiteral("Error on capturing."), PromptButtons::Ok, PromptIcon::Critical);
}

bool FrameGrab::ConvertFrame(const j9cap::CaptureFrame &frame)
{
    const j9cap::CaptureStatus status = m_control.status();
    // Without a video format, a default header supplies the compression.
    const BitmapInfoHeader format = m_control.videoFormat().value_or(BitmapInfoHeader{});
    const AppFlags &f = app().flags;
    // A null buffer is passed with a length of 0.
    const j9conv::ConvertInput in{frame.data, frame.data ? frame.bytesUsed : 0, int32_t(status.imageWidth),
                                  int32_t(status.imageHeight), format.compression, f.IsYuv2, f.IsUyvy};
    const j9conv::ConvertPlan plan = j9conv::planConversion(in);
    // A failed plan is recorded in m_convertOk, so GrabFrame returns false.
    if (!plan.ok) {
        m_convertOk = false;
        return false;
    }
    // Returns without updating m_convertOk.
    if (!f.FrameRequested)
        return false;
    bool imported = true;
    // The target is FrameImage when the server runs, otherwise PreviewImage, or m_scratch when
    // that object is missing. Clearing the object's image drops its share of the pixel data, so
    // writing into picture does not force a copy.
    if (plan.import == j9conv::ImportKind::Converted && (f.ServerRunning || f.PreviewWanted)) {
        // The picture is written straight into the rows of the object that takes it.
        ImgxImage *first = f.ServerRunning ? m_frameImage : m_previewImage;
        QImage picture = first ? first->image() : m_scratch;
        if (first)
            first->setImage(QImage());
        imported = j9conv::runConversion(plan, in, picture) && importPicture(picture);
    } else if (plan.import == j9conv::ImportKind::Frame) {
        imported = importFrameBytes(frame, plan.header);
    }
    // A wizard test grab deeper than 8 bits also writes the preview object to test2.bmp. A failed
    // write fails the conversion.
    if (imported && f.WizardTestGrab && plan.depth > 8)
        imported = m_previewImage && m_hooks.saveBitmap
            && m_hooks.saveBitmap(*m_previewImage, app().AppPath + QStringLiteral("/test2.bmp"));
    m_convertOk = imported;
    return imported;
}

bool FrameGrab::importPicture(const QImage &picture)
{
    const AppFlags &f = app().flags;
    // Missing objects are checked before anything is set, so neither object is half-updated.
    if ((f.ServerRunning && !m_frameImage) || (f.PreviewWanted && !m_previewImage))
        return false;
    if (f.ServerRunning)
        m_frameImage->setImage(picture);
    if (f.PreviewWanted)
        m_previewImage->setImage(picture);
    return true;
}

bool FrameGrab::importFrameBytes(const j9cap::CaptureFrame &frame, const BitmapInfoHeader &header)
{
    const AppFlags &f = app().flags;
    // With no consumer, this reports success without doing any work.
    if (!f.ServerRunning && !f.PreviewWanted)
        return true;
    // A zero height is refused; a negative height, which means top-down rows, passes.
    if (header.width <= 0 || header.height == 0)
        return false;
    // Rows without their padding to 4 bytes are padded here; a frame shorter than even that
    // is refused rather than read past its end.
    const uint8_t *bits = frame.data;
    std::vector<uint8_t> padded;
    // When the header needs more bytes than were delivered, the rows are padded into the local
    // buffer, which lives until both imports are done.
    if (j9conv::frameImportBytes(header) > int64_t(frame.bytesUsed)) {
        if (!j9conv::padFrameRows(frame.data, frame.bytesUsed, header, padded))
            return false;
        bits = padded.data();
    }
    // The live object is imported first; if that fails, the preview is not imported.
    if (f.ServerRunning && !(m_frameImage && m_frameImage->importDib(bits, header)))
        return false;
    if (f.PreviewWanted && !(m_previewImage && m_previewImage->importDib(bits, header)))
        return false;
    return true;
}
