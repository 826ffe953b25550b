#pragma once
// The capture tick: on every tick of the capture timer one frame is grabbed, encoded once and
// stored, already wrapped in its complete HTTP answer, in the ring-buffer slot that holds the
// oldest picture. The timer's interval follows how fast viewers take the pictures.
//
// The grab yields to the event loop, so a capture on demand of the HTTP server can run inside
// a tick; Timer1Busy keeps a second tick out, and a slot chosen before the grab is checked
// again after it. With the encode on a worker (the program's set-up), a tick grabs on the event
// loop and ends when the worker's finished answer is stored; the buffer fill and a capture on
// demand encode in place, as their callers need the slot at once. The wait for the user interface never waits for a hold of the fill's own
// caller.

#include "server/PicBuffer.h"
#include "server/ServerSettings.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class FrameSource;
class PictureEncoder;
class ServerClock;
class StatusMeters;

class PictureCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxBusyYields = 10000;

    PictureCapture(PicBuffer &buffer, StatusMeters &meters, const ServerClock *clock,
                   QObject *parent = nullptr);
    ~PictureCapture() override;

    void setFrameSource(FrameSource *source) { m_source = source; }
    void setSettings(const ServerSettings &settings) { m_settings = settings; }
    // The capture tick's JPEG encode on a thread of its own, so that answers never wait for it.
    void setEncodeOnWorker(bool on);
    const ServerSettings &settings() const { return m_settings; }
    // One yield of the waits; tests replace it to run nested events at a known point.
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }

    // The capture timer; the server start enables it after the fill, the stop disables it.
    QTimer &Timer1() { return m_timer1; }

    // The buffer as the program's start allocates it: every slot empty and marked sent.
    void initBuffer();

    void Timer1_Timer();
    void FillPictureBuffer();
    int CaptureToBuffer();
    void ManageBuffer();

    qint64 LastCaptureMs = 0;

private:
    // What a capture notes before its grab, to store the picture once it is encoded.
    struct PendingCapture {
        qint64 t0 = 0;
        int slot = -1;
        int generation = 0;
        qint64 stampBefore = 0;
    };

    PendingCapture beginCapture();
    int finishCapture(const PendingCapture &p, const QByteArray &answer);
    bool captureOnWorker();
    void endTick();
    void waitForUserInterface();
    int recheckSlot(int slot, int generation, qint64 stampBefore) const;
    void showCaptureRate(qint64 durationMs);

    PicBuffer &m_buffer;
    StatusMeters &m_meters;
    const ServerClock *m_clock;
    FrameSource *m_source = nullptr;
    ServerSettings m_settings;
    std::function<void()> m_yield;
    QTimer m_timer1;
    bool m_timer1Busy = false;
    bool m_exportFailing = false;
    bool m_callerHoldsUi = false;  // the fill's first capture: UiBusy is its caller's own hold
    std::unique_ptr<PictureEncoder> m_encoder;  // last: its thread ends before the rest goes
};
