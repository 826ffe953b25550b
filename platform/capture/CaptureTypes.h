#pragma once
// Values that pass between the capture control, its devices and the frame road. Frames are
// described the way a Windows capture driver describes them (a BITMAPINFOHEADER with a FOURCC
// or BI_RGB), because the conversion downstream was written against that description.

#include "imgx/ImgxImage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace j9cap {

constexpr uint32_t makeFourcc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16)
        | (uint32_t(uint8_t(d)) << 24);
}

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kFourccYuy2 = makeFourcc('Y', 'U', 'Y', '2');
constexpr uint32_t kFourccUyvy = makeFourcc('U', 'Y', 'V', 'Y');
constexpr uint32_t kFourccI420 = makeFourcc('I', '4', '2', '0');
constexpr uint32_t kFourccIyuv = makeFourcc('I', 'Y', 'U', 'V');
constexpr uint32_t kFourccYv12 = makeFourcc('Y', 'V', '1', '2');

// Bytes of one row of a packed DIB: rows are padded to whole 32-bit words.
constexpr int64_t dibStride(int64_t width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// The bytes of a frame that the driver delivered, as the whole frame road sees them.
struct DeliveredFrame {
    std::vector<uint8_t> bytes;
    BitmapInfoHeader header;
    // Set by the device that filled the bytes, so that it can recognise its own last frame
    // in a reused buffer; 0 for a buffer nobody has filled.
    uint64_t stamp = 0;
};

// What the frame event hands over. The pointers are valid only while the event runs.
struct CaptureFrame {
    const uint8_t *data = nullptr;
    uint32_t bytesUsed = 0;
    BitmapInfoHeader format;
};

// The part of the capture status that the callers read: the frame size in pixels.
struct CaptureStatus {
    bool ok = false;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
};

// A result of a control operation that can fail, with a number and text for the error box.
struct CaptureResult {
    bool ok = true;
    int errorNumber = 0;
    QString errorText;
    static CaptureResult failure(int number, const QString &text) { return {false, number, text}; }
};

enum class FrameEventTiming {
    DuringGrab,  // the frame event runs inside the grab call
    Later,       // the frame event is posted and runs from the event loop
};

// One entry of a device's format dialog.
struct CaptureFormatOption {
    uint32_t fourcc = 0;  // the device's own pixel format code
    int width = 0;
    int height = 0;
    QString label;        // "YUY2 640 x 480"
};

// One picture setting of a device's source dialog (brightness, contrast, ...).
struct CaptureSetting {
    uint32_t id = 0;
    QString name;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;
};

// What the source dialog shows and edits. `apply` changes a setting on the device at once, so
// the user sees the effect in the preview while the dialog is open.
struct CaptureSourceRequest {
    QString deviceName;
    QStringList inputs;
    int currentInput = 0;
    QList<CaptureSetting> settings;
    std::function<bool(int input)> selectInput;
    std::function<bool(uint32_t id, int value)> apply;
};

// Where the control's preview window stands on the main window, in twips.
struct CaptureWindowPlacement {
    int leftTwips = 0;
    int topTwips = 0;
    bool visible = true;
};

} // namespace j9cap
