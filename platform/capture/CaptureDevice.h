#pragma once
// One camera as the capture control sees it. The control owns a list of these (the V4L2
// cameras, then the test pattern) and talks to the current one.

#include "platform/capture/CaptureTypes.h"

#include <optional>

namespace j9cap {

class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;

    virtual QString name() const = 0;
    virtual QString version() const = 0;

    virtual CaptureResult open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Fills `frame` with a frame as a Windows driver would deliver it. A device may wait up to
    // waitMs (yielding) for a frame newer than the one it handed out last; with 0 it hands out
    // the newest it has. False means no frame; the device has logged any fault once.
    virtual bool grab(DeliveredFrame &frame, int waitMs) = 0;

    virtual CaptureStatus status() const = 0;
    virtual std::optional<BitmapInfoHeader> videoFormat() const = 0;

    // The format dialog's entries; an empty list means the device has no format dialog.
    virtual QList<CaptureFormatOption> formatOptions() const { return {}; }
    virtual int currentFormatOption() const { return -1; }
    virtual bool selectFormatOption(int index) { Q_UNUSED(index); return false; }

    // The source dialog's content; nullopt means the device has no source dialog.
    virtual std::optional<CaptureSourceRequest> sourceRequest() { return std::nullopt; }
};

} // namespace j9cap
