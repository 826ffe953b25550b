#pragma once
// What the picture server needs of the camera side: grab one frame now, and the frame it
// holds as a picture and as JPEG bytes. The program wires this to the frame grab and the
// image object; tests use a fake that makes real JPEG bytes.

#include <QByteArray>
#include <QImage>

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
};
