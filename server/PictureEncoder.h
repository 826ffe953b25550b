#pragma once
// The capture tick's JPEG encode, on a thread of its own: the event loop grabs the frame and
// hands a share of it here, goes back to answering viewers, and gets the finished picture
// answer (HTTP header and JPEG) back as a queued call on its own thread. The ring buffer is
// only ever written there, with a whole answer, so no reader sees a slot half-written.
//
// One job runs at a time; the encoder object belongs to the worker thread and keeps its
// libjpeg-turbo state from one picture to the next.

#include "server/FrameSource.h"

#include <QDateTime>
#include <QObject>
#include <QThread>
#include <functional>

class PictureEncoder : public QObject {
    Q_OBJECT
public:
    // Gets the answer, empty when the export failed; runs on the thread that made the encoder.
    using Done = std::function<void(const QByteArray &answer)>;

    explicit PictureEncoder(QObject *parent = nullptr);
    ~PictureEncoder() override;

    // Starts the job on the worker; `stamp` is the capture time the header shows.
    void encode(FrameSource::JpegJob job, const QDateTime &stamp, Done done);
    bool busy() const { return m_busy; }

private:
    QThread m_thread;
    QObject *m_worker = nullptr;  // lives on m_thread, deleted when it ends
    bool m_busy = false;
};
