#include "server/PictureEncoder.h"

#include "imgx/ImgxImage.h"
#include "server/HttpAnswers.h"

#include <memory>

namespace {

// The worker's own encoder object: the pictures pass through it, its codec state stays.
class EncoderWorker : public QObject {
public:
    ImgxImage encoder;
};

} // namespace

PictureEncoder::PictureEncoder(QObject *parent) : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("PictureEncoder"));
    auto *worker = new EncoderWorker;
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_worker = worker;
    m_thread.start();
}

PictureEncoder::~PictureEncoder()
{
    m_thread.quit();
    m_thread.wait();
}

void PictureEncoder::encode(FrameSource::JpegJob job, const QDateTime &stamp, Done done)
{
    m_busy = true;
    auto *worker = static_cast<EncoderWorker *>(m_worker);
    QMetaObject::invokeMethod(
        worker,
        [this, worker, job = std::move(job), stamp, done = std::move(done)]() mutable {
            const QByteArray jpeg = job ? job(worker->encoder) : QByteArray();
            QByteArray answer = jpeg.isEmpty() ? QByteArray() : HttpAnswers::pictureAnswer(jpeg, stamp);
            // The result goes back to the encoder's own thread; a call still queued when the
            // encoder is destroyed is dropped with it.
            QMetaObject::invokeMethod(
                this,
                [this, answer = std::move(answer), done = std::move(done)] {
                    m_busy = false;
                    if (done)
                        done(answer);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
