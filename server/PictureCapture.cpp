#include "server/PictureCapture.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Numbers.h"
#include "server/BufferManagement.h"
#include "server/FrameSource.h"
#include "server/HttpAnswers.h"
#include "server/PictureEncoder.h"
#include "server/ServerClock.h"
#include "server/StatusMeters.h"
#include "common/Messages.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <utility>

PictureCapture::PictureCapture(PicBuffer &buffer, StatusMeters &meters, const ServerClock *clock,
                               QObject *parent)
    : QObject(parent), m_buffer(buffer), m_meters(meters), m_clock(clock)
{
    m_yield = [] { QCoreApplication::processEvents(); };
    m_timer1.setInterval(500);
    connect(&m_timer1, &QTimer::timeout, this, &PictureCapture::Timer1_Timer);
}

void PictureCapture::initBuffer()
{
    m_buffer.allocate(m_settings.PicBufferCount, true);
}

PictureCapture::~PictureCapture() = default;

void PictureCapture::setEncodeOnWorker(bool on)
{
    if (on && !m_encoder)
        m_encoder = std::make_unique<PictureEncoder>();
    else if (!on)
        m_encoder.reset();
}

void PictureCapture::Timer1_Timer()
{
    if (m_timer1Busy)
        return;
    m_timer1Busy = true;
    if (m_encoder && captureOnWorker())
        return;  // the tick ends when the encoded picture is stored
    CaptureToBuffer();
    endTick();
}

void PictureCapture::endTick()
{
    if (!app().flags.ServerRunning)
        LogStatus(QStringLiteral("Offline."));
    m_timer1Busy = false;
}

void PictureCapture::FillPictureBuffer()
{
    const int count = m_settings.PicBufferCount;
    // The fill runs inside the call that starts the server (the play button, the automatic
    // start of the first activation). A UiBusy held now is that caller's own, and the caller
    // cannot go on before the fill returns: waiting for it would only run the wait to its cap.
    m_callerHoldsUi = app().flags.UiBusy;
    m_buffer.allocate(count, false);
    LogStatus(QStringLiteral("Fill Buffer, please wait ..."));
    m_buffer.NotModifiedAnswer = HttpAnswers::notModifiedAnswer();
    const qint64 now = m_clock->tickMs();
    // Staggered stamps make the fill visit the slots in order: slot 0 looks oldest. Every
    // slot is at least 1 ms older than the fill's start, so that a capture within the same
    // millisecond still finds its slot.
    for (int i = 0; i <= m_buffer.top(); ++i) {
        m_buffer[i].Stamp = now - qint64(count - i) * 100000 - 1;
        m_buffer[i].Sent = true;
    }
    for (int i = 0; i <= m_buffer.top(); ++i) {
        LogStatus(QStringLiteral("fill buffer pic: %1").arg(i + 1));
        if (count != 0)
            m_meters.setBufferShare(int(j9::roundToInt(100.0 / count * i)));
        app().flags.FrameRequested = true;
        CaptureToBuffer();
        m_yield();
        if (!app().flags.ServerRunning)
            return;
    }
    LogStatus(QStringLiteral("J9-Server Online"));
}

void PictureCapture::waitForUserInterface()
{
    // Bounded by a count of yields; a short sleep between them keeps a stuck flag from
    // spinning the processor.
    AppFlags &flags = app().flags;
    const bool ownCaller = std::exchange(m_callerHoldsUi, false) && flags.UiBusy;
    for (int n = 0; !ownCaller && flags.UiBusy && n < kMaxBusyYields && !flags.StopRequested; ++n) {
        m_yield();
        if (flags.UiBusy)
            QThread::usleep(100);
    }
    flags.UiBusy = false;
    flags.OverlayUpdating = false;
}

int PictureCapture::recheckSlot(int slot, int generation, qint64 stampBefore) const
{
    // The grab yielded: a nested capture may have filled this slot, or a restart may have
    // allocated the buffer anew. Then the oldest slot is chosen again.
    if (generation == m_buffer.generation() && m_buffer.contains(slot)
        && m_buffer[slot].Stamp == stampBefore)
        return slot;
    return m_buffer.OldestBufferSlot(m_clock->tickMs());
}

PictureCapture::PendingCapture PictureCapture::beginCapture()
{
    waitForUserInterface();
    PendingCapture p;
    p.t0 = m_clock->tickMs();
    ManageBuffer();
    p.slot = m_buffer.OldestBufferSlot(m_clock->tickMs());
    p.generation = m_buffer.generation();
    p.stampBefore = m_buffer.contains(p.slot) ? m_buffer[p.slot].Stamp : 0;
    if (m_source)
        m_source->grabFrame();
    return p;
}

int PictureCapture::CaptureToBuffer()
{
    const PendingCapture p = beginCapture();
    const QByteArray jpeg = m_source ? m_source->currentJpeg(app().JpegQuality) : QByteArray();
    return finishCapture(p, jpeg.isEmpty() ? QByteArray() : HttpAnswers::pictureAnswer(jpeg, m_clock->now()));
}

bool PictureCapture::captureOnWorker()
{
    const PendingCapture p = beginCapture();
    FrameSource::JpegJob job = m_source ? m_source->jpegJob(app().JpegQuality) : FrameSource::JpegJob();
    if (!job) {
        const QByteArray jpeg = m_source ? m_source->currentJpeg(app().JpegQuality) : QByteArray();
        finishCapture(p, jpeg.isEmpty() ? QByteArray() : HttpAnswers::pictureAnswer(jpeg, m_clock->now()));
        return false;
    }
    m_encoder->encode(std::move(job), m_clock->now(), [this, p](const QByteArray &answer) {
        finishCapture(p, answer);
        endTick();
    });
    return true;
}

int PictureCapture::finishCapture(const PendingCapture &p, const QByteArray &answer)
{
    int slot = -1;
    if (answer.isEmpty()) {
        // The slot keeps its previous picture; one line when exports start failing. Without
        // any frame there was nothing to encode: the camera has not sent one yet.
        if (!m_exportFailing)
            LogStatus(m_source && !m_source->currentImage().isNull()
                          ? Messages::text("NoPictureEncode", "No picture: the frame could not be encoded as JPEG")
                          : Messages::text("NoPictureNoFrame", "No picture: no frame came from the camera"));
        m_exportFailing = true;
    } else {
        m_exportFailing = false;
        slot = recheckSlot(p.slot, p.generation, p.stampBefore);
        if (slot != -1) {
            PictureSlot &target = m_buffer[slot];
            target.Bytes = answer;
            target.Stamp = m_clock->tickMs();
            target.Sent = false;
        }
    }
    showCaptureRate(m_clock->tickMs() - p.t0);
    return slot;
}

void PictureCapture::showCaptureRate(qint64 durationMs)
{
    const qint64 both = durationMs + LastCaptureMs;
    if (both <= 0)
        m_meters.setPicsPerSecondText(QStringLiteral("max."));
    else
        m_meters.setPicsPerSecondText(QLocale().toString(1000.0 / (double(both) / 2.0), 'f', 1));
    LastCaptureMs = durationMs;
}

void PictureCapture::ManageBuffer()
{
    BufferStepInput in;
    in.freshSlots = m_buffer.freshCount();
    in.slotCount = m_buffer.size();
    in.intervalMs = m_timer1.interval();
    in.lastShare = m_meters.bufferShare();
    in.minIntervalMs = m_settings.MinCaptureInterval;
    in.maxIntervalMs = m_settings.MaxCaptureInterval;
    const std::optional<BufferStep> step = manageBufferStep(in);
    if (!step) {
        LogStatus(QStringLiteral("Error in Buffermanagment"));
        return;
    }
    if (step->shareShown)
        m_meters.setBufferShare(step->share);
    if (step->speedShown)
        m_meters.setCaptureSpeed(step->speed);
    m_timer1.setInterval(step->intervalMs);
}
