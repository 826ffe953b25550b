#pragma once
// A V4L2 camera: an owned file descriptor, mmap'ed streaming buffers and a socket notifier
// that takes every finished buffer at once, keeps the newest frame's bytes and gives the
// buffer straight back, so a grab always sees a fresh frame however rarely it asks.
// A camera that goes away or fails an ioctl gives "no frame" and one line in the event log
// per fault; the next grab after a few seconds tries to open it again.

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/MjpegDecoder.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <memory>
#include <vector>

namespace j9cap {

// Owns a file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd &&o) noexcept : m_fd(o.release()) {}
    UniqueFd &operator=(UniqueFd &&o) noexcept;
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// Owns one mmap'ed region.
class MappedBuffer {
public:
    MappedBuffer(void *start, size_t length) : m_start(start), m_length(length) {}
    ~MappedBuffer();
    MappedBuffer(const MappedBuffer &) = delete;
    MappedBuffer &operator=(const MappedBuffer &) = delete;
    const uint8_t *data() const { return static_cast<const uint8_t *>(m_start); }
    size_t length() const { return m_length; }

private:
    void *m_start;
    size_t m_length;
};

struct V4l2NodeInfo {
    QString path;
    QString card;
    QString driver;
    uint32_t version = 0;
};

class V4l2Device : public CaptureDevice {
public:
    explicit V4l2Device(const V4l2NodeInfo &info);
    ~V4l2Device() override;

    QString name() const override { return m_info.card; }
    QString version() const override;
    CaptureResult open() override;
    void close() override;
    bool isOpen() const override { return m_streaming; }
    bool grab(DeliveredFrame &frame, int waitMs) override;
    CaptureStatus status() const override;
    std::optional<BitmapInfoHeader> videoFormat() const override;
    QList<CaptureFormatOption> formatOptions() const override;
    int currentFormatOption() const override;
    bool selectFormatOption(int index) override;
    std::optional<CaptureSourceRequest> sourceRequest() override;

private:
    bool negotiateFormat(QString *error);
    bool startStreaming(QString *error);
    void takeFinishedBuffers();
    bool deliver(DeliveredFrame &frame);
    void fault(const QString &what, bool streamBroken);
    bool xioctl(unsigned long request, void *arg) const;

    V4l2NodeInfo m_info;
    UniqueFd m_fd;
    std::vector<std::unique_ptr<MappedBuffer>> m_buffers;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_streaming = false;
    uint32_t m_pixelFormat = 0;
    int m_width = 0;
    int m_height = 0;
    int m_bytesPerLine = 0;
    uint32_t m_wantedFormat = 0;  // set by the format dialog; 0 = keep the camera's own
    int m_wantedWidth = 0;
    int m_wantedHeight = 0;
    std::vector<uint8_t> m_newest;  // raw bytes of the newest finished buffer
    uint64_t m_newestSeq = 0;
    uint64_t m_handedOutSeq = 0;
    bool m_faultLogged = false;
    QElapsedTimer m_sinceReopen;
    MjpegDecoder m_jpeg;
};

// The camera nodes in `dir` (normally /dev) as devices, in the order of their numbers.
std::vector<std::unique_ptr<CaptureDevice>> enumerateV4l2Devices(const QString &dir = QStringLiteral("/dev"));
// The node's identity, or nullopt when it is not a camera or cannot be asked.
std::optional<V4l2NodeInfo> probeV4l2Node(const QString &path);

} // namespace j9cap
