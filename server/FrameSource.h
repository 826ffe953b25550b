#pragma once
// What the picture server needs of the camera side: grab one frame now, and the frame it
// holds as a picture and as JPEG bytes. The program wires this to the frame grab and the
// image object; tests use a fake that makes real JPEG bytes.

#include <QByteArray>
#include <QImage>
#include <functional>

class ImgxImage;

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Asks the camera for one frame and waits for it; the wait yields to the event loop, so
    // socket events and timer ticks can run inside. False when no new frame was converted;
    // the previous frame then stays current.
    virtual bool grabFrame() = 0;
    // The current frame exported as JPEG at the given quality (percent); empty on failure.
    virtual QByteArray currentJpeg(int quality) = 0;
    // The current frame itself, for the motion test.
    virtual QImage currentImage() const = 0;

    // The current frame's JPEG export, made to run later on another thread: the job holds its
    // own share of the frame, so the next grab may change the frame meanwhile. It encodes
    // through the encoder object it is given, which belongs to the thread that runs it, and
    // returns the JPEG bytes (empty on failure). Empty when the source cannot export away
    // from its own thread; the capture then encodes in place.
    using JpegJob = std::function<QByteArray(ImgxImage &encoder)>;
    virtual JpegJob jpegJob(int quality)
    {
        Q_UNUSED(quality);
        return {};
    }
};
