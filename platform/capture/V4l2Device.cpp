/*
 * Drives one V4L2 camera node through open, format negotiation, mmap streaming and frame delivery,
 * and lists the camera nodes in a directory. open() first clears any earlier state, then
 * negotiateFormat() fixes the pixel format and size, and startStreaming() maps and queues the
 * buffers and installs a read notifier. The notifier calls takeFinishedBuffers(), which copies
 * each finished buffer into m_newest, raises m_newestSeq and queues the buffer again. grab()
 * compares m_newestSeq with m_handedOutSeq to tell whether a new frame exists, and deliver()
 * converts m_newest. A failure goes through fault(), which logs once until a frame is delivered
 * and may close the stream; grab() opens it again after kReopenAfterMs.
 */
#include "platform/capture/V4l2Device.h"

#include "common/EventLog.h"
#include "platform/capture/V4l2Formats.h"
#include "common/Waits.h"
#include "common/Messages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace j9cap {

namespace {
// The number of buffers asked of the driver; it may grant another count, and startStreaming maps
// however many req.count comes back with.
constexpr unsigned kBufferCount = 4;
// The shortest time between open attempts when grab finds the stream stopped, so a missing camera
// is not reopened on every grab.
constexpr int kReopenAfterMs = 5000;
// Offered by formatOptions for cameras that report a size range instead of discrete sizes; only
// the sizes that fall inside the range are listed.
constexpr QSize kCommonSizes[] = {{160, 120}, {320, 240}, {352, 288}, {640, 480}, {768, 576}, {1280, 720}};

// Reads errno as it stands, so it is only useful straight after the call that failed.
QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Repeats a call that a signal interrupted (EINTR), so callers see only real outcomes: 0 on
// success, or -1 with errno set.
int ioctlRetry(int fd, unsigned long request, void *arg)
{
    int r;
    do {
        r = ::ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}
} // namespace

// Takes o's descriptor and closes the one held before; o is left holding -1.
UniqueFd &UniqueFd::operator=(UniqueFd &&o) noexcept
{
    if (this != &o)
        reset(o.release());
    return *this;
}

// Gives up ownership: the caller must close the returned descriptor, and this object no longer
// closes anything.
int UniqueFd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

// Closes the held descriptor, if there is one, and then holds fd; calling it with no argument
// leaves the object empty.
void UniqueFd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

MappedBuffer::~MappedBuffer()
{
    // Unmaps only a region that was actually mapped.
    if (m_start && m_start != MAP_FAILED)
        ::munmap(m_start, m_length);
}

// Opens the node non-blocking and asks VIDIOC_QUERYCAP. It returns nullopt when the open or the
// query fails or when the node is not a streaming capture node, and UniqueFd closes the descriptor
// on every return path.
std::optional<V4l2NodeInfo> probeV4l2Node(const QString &path)
{
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    v4l2_capability cap{};
    if (ioctlRetry(fd.get(), VIDIOC_QUERYCAP, &cap) != 0 || !v4l2::isCaptureNode(cap.capabilities, cap.device_caps))
        return std::nullopt;
    // The card and driver fields are fixed-size byte arrays that need not end in a NUL, so strnlen
    // limits the length to the array's size.
    const auto text = [](const __u8 *s, size_t n) {
        return QString::fromUtf8(reinterpret_cast<const char *>(s), int(strnlen(reinterpret_cast<const char *>(s), n)));
    };
    return V4l2NodeInfo{path, text(cap.card, sizeof cap.card), text(cap.driver, sizeof cap.driver), cap.version};
}

std::vector<std::unique_ptr<CaptureDevice>> enumerateV4l2Devices(const QString &dir)
{
    // The glob "video*" also matches names with other tails; this keeps only "video" followed by
    // digits and captures the number.
    static const QRegularExpression nodeRe(QStringLiteral("^video(\\d+)$"));
    QList<std::pair<int, QString>> nodes;
    const QStringList names = QDir(dir).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    for (const QString &n : names) {
        const auto m = nodeRe.match(n);
        if (m.hasMatch())
            nodes.append({m.captured(1).toInt(), QDir(dir).filePath(n)});
    }
    // Pairs sort by their integer first, so video2 comes before video10, which plain string order
    // would reverse.
    std::sort(nodes.begin(), nodes.end());
    std::vector<std::unique_ptr<CaptureDevice>> devices;
    for (const auto &node : nodes)
        if (const auto info = probeV4l2Node(node.second))
            devices.push_back(std::make_unique<V4l2Device>(*info));
    return devices;
}

V4l2Device::V4l2Device(const V4l2NodeInfo &info) : m_info(info) {}

V4l2Device::~V4l2Device() { close(); }

QString V4l2Device::version() const { return v4l2::versionText(m_info.driver, m_info.version); }

bool V4l2Device::xioctl(unsigned long request, void *arg) const { return ioctlRetry(m_fd.get(), request, arg) == 0; }

// Closing first means a reopen, for example from selectFormatOption, starts with no buffers and no
// notifier.
CaptureResult V4l2Device::open()
{
    close();
    // Started before the attempt, so grab also waits kReopenAfterMs after an open that failed.
    m_sinceReopen.start();
    m_fd.reset(::open(QFile::encodeName(m_info.path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    QString error;
    if (!m_fd.valid())
        error = errnoText();
    else if (negotiateFormat(&error) && startStreaming(&error))
        return {};
    // Releases whatever was partly set up; the error text names the node path.
    close();
    return CaptureResult::failure(1, QStringLiteral("%1: %2").arg(m_info.path, error));
}

bool V4l2Device::negotiateFormat(QString *error)
{
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (!xioctl(VIDIOC_G_FMT, &fmt)) {
        *error = errnoText();
        return false;
    }
    // A format chosen through selectFormatOption wins; otherwise the camera's current format is
    // tried first.
    uint32_t want = m_wantedFormat ? m_wantedFormat : fmt.fmt.pix.pixelformat;
    // When that format is not taken, every format the camera lists is checked and the taken one
    // with the lowest preferenceRank is kept. For example, a camera offering only UYVY and MJPEG
    // ends with MJPEG, rank 1 against 3.
    if (!v4l2::deliveryFormatFor(want)) {
        want = 0;
        v4l2_fmtdesc desc{};
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        for (desc.index = 0; xioctl(VIDIOC_ENUM_FMT, &desc); ++desc.index)
            if (v4l2::deliveryFormatFor(desc.pixelformat)
                && (!want || v4l2::preferenceRank(desc.pixelformat) < v4l2::preferenceRank(want)))
                want = desc.pixelformat;
    }
    if (!want) {
        *error = Messages::text("NoUsableFormat", "no pixel format the server takes");
        return false;
    }
    fmt.fmt.pix.pixelformat = want;
    // The size is only overridden when one was chosen; otherwise the size read by VIDIOC_G_FMT is
    // sent back unchanged.
    if (m_wantedWidth > 0) {
        fmt.fmt.pix.width = uint32_t(m_wantedWidth);
        fmt.fmt.pix.height = uint32_t(m_wantedHeight);
    }
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    // The driver may adjust the request, so the pixel format it returns is checked again, and the
    // width, height and stride are read back from its answer rather than from the request.
    if (!xioctl(VIDIOC_S_FMT, &fmt) || !v4l2::deliveryFormatFor(fmt.fmt.pix.pixelformat)) {
        *error = Messages::text("FormatRefused", "format %1 refused").arg(v4l2::fourccText(want));
        return false;
    }
    m_pixelFormat = fmt.fmt.pix.pixelformat;
    m_width = int(fmt.fmt.pix.width);
    m_height = int(fmt.fmt.pix.height);
    m_bytesPerLine = int(fmt.fmt.pix.bytesperline);
    // Used when the driver reports no line length: 1 byte per pixel for the luma plane of planar
    // 4:2:0, 3 for RGB, 2 for packed YUV. A 640-wide YUYV frame gets 1280.
    if (m_bytesPerLine == 0)
        m_bytesPerLine = m_pixelFormat == V4L2_PIX_FMT_YUV420 || m_pixelFormat == V4L2_PIX_FMT_YVU420 ? m_width
            : (m_pixelFormat == V4L2_PIX_FMT_RGB24 || m_pixelFormat == V4L2_PIX_FMT_BGR24) ? 3 * m_width : 2 * m_width;
    // Fails when the driver settles on a zero width or height.
    return m_width > 0 && m_height > 0;
}

// Requests mmap buffers, then maps and queues each one, turns streaming on and installs the
// notifier. On failure, buffers already mapped stay in m_buffers until open()'s close() releases
// them.
bool V4l2Device::startStreaming(QString *error)
{
    v4l2_requestbuffers req{};
    req.count = kBufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    // The driver may grant fewer buffers than asked; a count of zero means it offers no mmap
    // streaming.
    if (!xioctl(VIDIOC_REQBUFS, &req) || req.count == 0) {
        *error = Messages::text("NoStreamingBuffers", "no streaming buffers");
        return false;
    }
    for (uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (!xioctl(VIDIOC_QUERYBUF, &buf)) {
            *error = errnoText();
            return false;
        }
        void *p = ::mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd.get(), buf.m.offset);
        if (p == MAP_FAILED) {
            *error = errnoText();
            return false;
        }
        // Stored before VIDIOC_QBUF so the mapping is released even if queuing fails; the position
        // in m_buffers equals buf.index, which takeFinishedBuffers relies on.
        m_buffers.push_back(std::make_unique<MappedBuffer>(p, buf.length));
        if (!xioctl(VIDIOC_QBUF, &buf)) {
            *error = errnoText();
            return false;
        }
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (!xioctl(VIDIOC_STREAMON, &type)) {
        *error = errnoText();
        return false;
    }
    m_streaming = true;
    // The descriptor turns readable when a buffer has finished. The notifier itself is the
    // connection's context, so the connection ends when the notifier is deleted.
    m_notifier = std::make_unique<QSocketNotifier>(m_fd.get(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { takeFinishedBuffers(); });
    return true;
}

void V4l2Device::close()
{
    if (m_notifier) {
        // close() may run inside the notifier's own signal, so it is deleted later.
        m_notifier->setEnabled(false);
        m_notifier.release()->deleteLater();
    }
    // Streaming is stopped before the buffers are unmapped and the descriptor is closed.
    if (m_streaming && m_fd.valid()) {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        xioctl(VIDIOC_STREAMOFF, &type);
    }
    m_streaming = false;
    m_buffers.clear();
    m_fd.reset();
    // A frame taken before the close may be of another format; it is never handed out.
    m_newest.clear();
    // Counting the newest sequence as handed out makes grab wait for a frame from the next stream
    // instead of delivering the emptied m_newest.
    m_handedOutSeq = m_newestSeq;
}

// Drains every finished buffer. The descriptor is non-blocking, so VIDIOC_DQBUF fails with EAGAIN
// once none is left, which ends the loop without a fault. Only the newest frame survives: with
// three buffers finished, m_newestSeq rises by 3 and m_newest holds the last one. The loop also
// stops once fault() closes the stream.
void V4l2Device::takeFinishedBuffers()
{
    while (m_streaming) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (!xioctl(VIDIOC_DQBUF, &buf)) {
            if (errno != EAGAIN)
                fault(Messages::text("CameraLost", "camera lost (%1)").arg(errnoText()), true);
            return;
        }
        // A buffer flagged as errored, or with an index outside m_buffers, is queued again without
        // being copied.
        if (buf.index < m_buffers.size() && !(buf.flags & V4L2_BUF_FLAG_ERROR)) {
            const MappedBuffer &mb = *m_buffers[buf.index];
            // A bytesused of 0 counts as the full buffer, and the count is capped at the mapped
            // length.
            const size_t used = std::min<size_t>(buf.bytesused ? buf.bytesused : mb.length(), mb.length());
            m_newest.assign(mb.data(), mb.data() + used);
            ++m_newestSeq;
        }
        if (!xioctl(VIDIOC_QBUF, &buf)) {
            fault(Messages::text("CameraLost", "camera lost (%1)").arg(errnoText()), true);
            return;
        }
    }
}

// Logs only the first fault until deliver succeeds; a broken stream is closed so that grab opens
// it again later.
void V4l2Device::fault(const QString &what, bool streamBroken)
{
    if (!m_faultLogged)
        LogStatus(Messages::text("CameraFault", "Camera %1: %2").arg(m_info.card, what));
    m_faultLogged = true;
    if (streamBroken)
        close();
}

bool V4l2Device::grab(DeliveredFrame &frame, int waitMs)
{
    if (!m_streaming) {
        // While stopped, an open is only attempted once kReopenAfterMs has passed since the last
        // attempt.
        if (m_sinceReopen.isValid() && m_sinceReopen.elapsed() < kReopenAfterMs)
            return false;
        if (!open().ok)
            return false;
    }
    takeFinishedBuffers();
    // Waits only when no frame has arrived since the last one handed out; with a waitMs of 0 it
    // goes straight on to deliver whatever m_newest holds.
    if (waitMs > 0 && m_newestSeq == m_handedOutSeq) {
        WaitUntil([this] { return !m_streaming || m_newestSeq != m_handedOutSeq; }, waitMs);
        // A timeout while still streaming is logged but leaves the stream open.
        if (m_streaming && m_newestSeq == m_handedOutSeq) {
            fault(Messages::text("NoFrameWithin", "no frame within %1 ms").arg(waitMs), false);
            return false;
        }
    }
    // An m_newestSeq of 0 means no frame has been taken since the device was made.
    if (!m_streaming || m_newestSeq == 0)
        return false;
    return deliver(frame);
}

// The frame counts as handed out even when conversion fails, so a bad frame is not converted
// twice; a success clears m_faultLogged so that the next fault is logged again.
bool V4l2Device::deliver(DeliveredFrame &frame)
{
    QString error;
    const bool jpeg = m_pixelFormat == V4L2_PIX_FMT_MJPEG || m_pixelFormat == V4L2_PIX_FMT_JPEG;
    const bool ok = jpeg ? m_jpeg.decode(m_newest.data(), m_newest.size(), frame, &error)
                         : v4l2::repackFrame(m_pixelFormat, m_newest.data(), m_newest.size(), m_width, m_height,
                                             m_bytesPerLine, frame, &error);
    m_handedOutSeq = m_newestSeq;
    if (!ok) {
        fault(error, false);
        return false;
    }
    m_faultLogged = false;
    return true;
}

CaptureStatus V4l2Device::status() const
{
    if (!m_streaming)
        return {};
    return {true, uint32_t(m_width), uint32_t(m_height)};
}

std::optional<BitmapInfoHeader> V4l2Device::videoFormat() const
{
    if (!m_streaming)
        return std::nullopt;
    // Describes the delivered layout rather than the camera's format: MJPEG, for example, is
    // reported as 24-bit BI_RGB.
    return v4l2::deliveredHeader(m_pixelFormat, m_width, m_height);
}

// Needs an open descriptor. It lists each taken format with each discrete size, or, for a size
// range, with the common sizes inside it.
QList<CaptureFormatOption> V4l2Device::formatOptions() const
{
    QList<CaptureFormatOption> list;
    if (!m_fd.valid())
        return list;
    v4l2_fmtdesc desc{};
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (desc.index = 0; xioctl(VIDIOC_ENUM_FMT, &desc); ++desc.index) {
        if (!v4l2::deliveryFormatFor(desc.pixelformat))
            continue;
        const auto add = [&](int w, int h) {
            list.append({desc.pixelformat, w, h, QStringLiteral("%1 %2 x %3").arg(v4l2::fourccText(desc.pixelformat)).arg(w).arg(h)});
        };
        v4l2_frmsizeenum size{};
        size.pixel_format = desc.pixelformat;
        for (size.index = 0; xioctl(VIDIOC_ENUM_FRAMESIZES, &size); ++size.index) {
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                add(int(size.discrete.width), int(size.discrete.height));
                continue;
            }
            for (const QSize &s : kCommonSizes)
                if (uint32_t(s.width()) >= size.stepwise.min_width && uint32_t(s.width()) <= size.stepwise.max_width
                    && uint32_t(s.height()) >= size.stepwise.min_height && uint32_t(s.height()) <= size.stepwise.max_height)
                    add(s.width(), s.height());
            // A range is reported as a single entry at index 0, so enumeration stops after it.
            break;
        }
    }
    return list;
}

// Matches against a freshly built list; -1 when the current format and size are not listed, for
// instance when the driver settled on a size it does not enumerate.
int V4l2Device::currentFormatOption() const
{
    const QList<CaptureFormatOption> list = formatOptions();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].fourcc == m_pixelFormat && list[i].width == m_width && list[i].height == m_height)
            return i;
    return -1;
}

// The index refers to formatOptions() as built now. The choice is kept in the wanted fields, so
// the automatic reopen in grab also uses it, and the device is reopened at once.
bool V4l2Device::selectFormatOption(int index)
{
    const QList<CaptureFormatOption> list = formatOptions();
    if (index < 0 || index >= list.size())
        return false;
    m_wantedFormat = list[index].fourcc;
    m_wantedWidth = list[index].width;
    m_wantedHeight = list[index].height;
    const CaptureResult r = open();
    if (!r.ok)
        LogStatus(Messages::text("CameraFault", "Camera %1: %2").arg(m_info.card, r.errorText));
    return r.ok;
}

std::optional<CaptureSourceRequest> V4l2Device::sourceRequest()
{
    // Needs an open descriptor. The returned callbacks capture this and call ioctls on m_fd, so
    // they are only meaningful while the device exists.
    if (!m_fd.valid())
        return std::nullopt;
    CaptureSourceRequest r;
    r.deviceName = m_info.card;
    v4l2_input input{};
    for (input.index = 0; xioctl(VIDIOC_ENUMINPUT, &input); ++input.index)
        r.inputs << QString::fromUtf8(reinterpret_cast<const char *>(input.name));
    int current = 0;
    if (xioctl(VIDIOC_G_INPUT, &current))
        r.currentInput = current;
    v4l2_queryctrl q{};
    // With this flag, VIDIOC_QUERYCTRL returns the next control after the given id; OR-ing the
    // flag into each returned id walks through all controls until the query fails.
    q.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (xioctl(VIDIOC_QUERYCTRL, &q)) {
        // Only integer and boolean controls that are enabled, writable and active are offered, and
        // only if their current value can be read.
        const bool usable = (q.type == V4L2_CTRL_TYPE_INTEGER || q.type == V4L2_CTRL_TYPE_BOOLEAN)
            && !(q.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_INACTIVE));
        v4l2_control c{};
        c.id = q.id;
        if (usable && xioctl(VIDIOC_G_CTRL, &c))
            r.settings.append({q.id, QString::fromUtf8(reinterpret_cast<const char *>(q.name)), q.minimum, q.maximum,
                               std::max(1, q.step), q.default_value, c.value});
        q.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    r.selectInput = [this](int index) { return m_fd.valid() && xioctl(VIDIOC_S_INPUT, &index); };
    r.apply = [this](uint32_t id, int value) {
        v4l2_control c{id, value};
        return m_fd.valid() && xioctl(VIDIOC_S_CTRL, &c);
    };
    return r;
}

} // namespace j9cap
