/*
 * Produces synthetic frames in RGB24, YUY2, UYVY or I420: colour bars over a grey ramp with a
 * white block that steps along per frame, or one uniform colour. setConfig renders the background
 * once. Each grab copies that background into the caller's buffer and paints the block. When the
 * buffer still holds this device's previous frame, found by its stamp, only the old block's bytes
 * are restored before the new block is painted. The format dialog lists format and size pairs, and
 * the source dialog switches the mode.
 */
#include "platform/capture/TestPatternDevice.h"

#include "platform/capture/YuvTables.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace j9cap {

namespace {

constexpr QRgb kBars[8] = {qRgb(255, 255, 255), qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(0, 255, 0),
                           qRgb(255, 0, 255),   qRgb(255, 0, 0),   qRgb(0, 0, 255),   qRgb(0, 0, 0)};
constexpr QRgb kBlockColor = qRgb(255, 255, 255);
constexpr int kBlockStepPx = 8;

struct FormatInfo {
    const char *word;
    uint32_t format;
    uint16_t bitCount;
};
// The formats the pattern can produce, with the words that select them and their bits per pixel.
constexpr FormatInfo kFormats[] = {{"rgb24", kBiRgb, 24}, {"yuy2", kFourccYuy2, 16},
                                   {"uyvy", kFourccUyvy, 16}, {"i420", kFourccI420, 12}};
constexpr QSize kSizes[] = {{160, 120}, {320, 240}, {352, 288}, {640, 480}, {768, 576}, {1280, 720}};

uint16_t bitCountOf(uint32_t format)
{
    for (const FormatInfo &f : kFormats)
        if (f.format == format)
            return f.bitCount;
    // Unknown formats count as 24-bit, the RGB case.
    return 24;
}

BitmapInfoHeader headerFor(const TestPatternConfig &c)
{
    BitmapInfoHeader h;
    h.width = c.width;
    h.height = c.height;
    h.compression = c.format;
    h.bitCount = bitCountOf(c.format);
    // RGB rows are padded DIB rows, while the other formats have no row padding: I420 at 640 x 480
    // gives 640 * 480 * 12 / 8 = 460800 bytes.
    h.sizeImage = c.format == kBiRgb ? uint32_t(dibStride(c.width, 24) * c.height)
                                     : uint32_t(int64_t(c.width) * c.height * h.bitCount / 8);
    return h;
}

QRgb backgroundAt(const TestPatternConfig &c, int x, int y)
{
    if (c.mode == TestPatternMode::Uniform)
        return c.uniformColor;
    // The top two thirds are eight equal bars, with the index capped at 7. The rest is a ramp from
    // 0 at the left to 255 at the right edge: at width 320, x = 319 gives 255.
    if (y < c.height * 2 / 3)
        return kBars[std::min(7, x * 8 / c.width)];
    const int g = x * 255 / std::max(1, c.width - 1);
    return qRgb(g, g, g);
}

void yuvOf(QRgb p, uint8_t *y, uint8_t *u, uint8_t *v) { yuv::rgbToYuv(qRed(p), qGreen(p), qBlue(p), y, u, v); }

// The block's rectangle for frame `number`: x and size are multiples of 4 and y is even, so
// the block covers whole chroma samples in every format.
QRect blockRect(const TestPatternConfig &c, uint64_t number)
{
    if (c.mode == TestPatternMode::Uniform)
        return {};
    // For 320 x 240: size 40, range 280, y = (160 - 20) & ~1 = 140, and frame 40 puts x at 320 %
    // 280 = 40.
    const int size = std::max(4, (c.height / 6) & ~3);
    const int range = std::max(4, c.width - size);
    // Still mode keeps the block where frame 0 puts it, at x = 0.
    const uint64_t n = c.mode == TestPatternMode::Still ? 0 : number;
    const int x = int((n * kBlockStepPx) % uint64_t(range)) & ~3;
    const int y = (c.height * 2 / 3 - size / 2) & ~1;
    return QRect(x, y, size, size).intersected(QRect(0, 0, c.width, c.height));
}

// Calls put(x, y, colour) for every pixel the picture shows, in the format's sampling.
void paintRgb(const TestPatternConfig &c, DeliveredFrame &f, const QRect &area, bool block)
{
    const int64_t stride = dibStride(c.width, 24);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // RGB frames are bottom-up, so picture row y sits at height - 1 - y, with bytes in B, G, R
        // order.
        uint8_t *row = f.bytes.data() + (c.height - 1 - y) * stride;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = block ? kBlockColor : backgroundAt(c, x, y);
            row[3 * x] = uint8_t(qBlue(p));
            row[3 * x + 1] = uint8_t(qGreen(p));
            row[3 * x + 2] = uint8_t(qRed(p));
        }
    }
}

void paintPacked(const TestPatternConfig &c, DeliveredFrame &f, const QRect &area, bool block)
{
    const bool yuy2 = c.format == kFourccYuy2;
    uint8_t by, bu, bv;
    yuvOf(kBlockColor, &by, &bu, &bv);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uint8_t *row = f.bytes.data() + int64_t(y) * c.width * 2;
        // Works in whole pairs from an even x, and writes a pair only when both of its pixels lie
        // in the area. The pair's chroma is the rounded-up mean of both pixels' chroma.
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            uint8_t y0 = by, y1 = by, u = bu, v = bv;
            if (!block) {
                uint8_t u1, v1;
                yuvOf(backgroundAt(c, x, y), &y0, &u, &v);
                yuvOf(backgroundAt(c, x + 1, y), &y1, &u1, &v1);
                u = uint8_t((u + u1 + 1) / 2);
                v = uint8_t((v + v1 + 1) / 2);
            }
            uint8_t *s = row + 2 * x;
            if (yuy2) { s[0] = y0; s[1] = u; s[2] = y1; s[3] = v; }
            else { s[0] = u; s[1] = y0; s[2] = v; s[3] = y1; }
        }
    }
}

void paintPlanar(const TestPatternConfig &c, DeliveredFrame &f, const QRect &area, bool block)
{
    const int w = c.width, h = c.height, cw = w / 2, ch = h / 2;
    uint8_t *yp = f.bytes.data();
    uint8_t *up = yp + int64_t(w) * h;
    uint8_t *vp = up + int64_t(cw) * ch;
    uint8_t by, bu, bv;
    yuvOf(kBlockColor, &by, &bu, &bv);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            uint8_t yy = by, u = bu, v = bv;
            if (!block)
                yuvOf(backgroundAt(c, x, y), &yy, &u, &v);
            yp[int64_t(y) * w + x] = yy;
            // Chroma comes from the top-left pixel of each 2 x 2 block, not averaged, and is
            // written only when that pixel lies in the area.
            if ((x & 1) == 0 && (y & 1) == 0 && x / 2 < cw && y / 2 < ch) {
                up[int64_t(y / 2) * cw + x / 2] = u;
                vp[int64_t(y / 2) * cw + x / 2] = v;
            }
        }
}

void paint(const TestPatternConfig &c, DeliveredFrame &f, const QRect &area, bool block)
{
    if (area.isEmpty())
        return;
    // Any format other than packed or I420 is painted as RGB24, matching bitCountOf's default.
    if (c.format == kFourccYuy2 || c.format == kFourccUyvy)
        paintPacked(c, f, area, block);
    else if (c.format == kFourccI420)
        paintPlanar(c, f, area, block);
    else
        paintRgb(c, f, area, block);
}

// Copies the bytes that hold the pixels of `area` from one frame of this configuration to
// another.
void copyRegion(const TestPatternConfig &c, const DeliveredFrame &from, DeliveredFrame &to, const QRect &area)
{
    if (area.isEmpty())
        return;
    const auto copy = [&](int64_t offset, int64_t length) {
        std::memcpy(to.bytes.data() + offset, from.bytes.data() + offset, size_t(length));
    };
    // Restores the background under the previous block. Packed spans start at the even pixel and
    // cover whole pairs: x = 5, w = 4 copies pixels 4 to 9, which is 12 bytes.
    const int x = area.left(), w = area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (c.format == kFourccYuy2 || c.format == kFourccUyvy)
            copy((int64_t(y) * c.width + (x & ~1)) * 2, int64_t((w + (x & 1) + 1) & ~1) * 2);
        else if (c.format == kFourccI420)
            copy(int64_t(y) * c.width + x, w);
        else
            copy((c.height - 1 - y) * dibStride(c.width, 24) + int64_t(x) * 3, int64_t(w) * 3);
    }
    if (c.format == kFourccI420) {
        const int64_t cw = c.width / 2, planeSize = cw * (c.height / 2), base = int64_t(c.width) * c.height;
        // Chroma rows and columns are halved, and each length is capped at the plane's width.
        for (int y = area.top() / 2; y <= area.bottom() / 2 && y < c.height / 2; ++y)
            for (int64_t plane : {base, base + planeSize})
                copy(plane + y * cw + x / 2, std::min<int64_t>((w + 1) / 2, cw - x / 2));
    }
}

DeliveredFrame renderBackground(const TestPatternConfig &c)
{
    DeliveredFrame f;
    f.header = headerFor(c);
    // The buffer is zero-filled first, so any byte the painters skip still has a value.
    f.bytes.assign(f.header.sizeImage, 0);
    paint(c, f, QRect(0, 0, c.width, c.height), false);
    return f;
}

} // namespace

std::optional<TestPatternConfig> TestPatternConfig::fromText(const QString &value)
{
    TestPatternConfig c;
    static const QRegularExpression sizeRe(QStringLiteral("^(\\d{2,4})x(\\d{2,4})$"));
    // Words are trimmed, lowercased and applied in order, so a later word overrides an earlier
    // one. Unknown words are ignored, and an empty value gives the default config.
    for (const QString &raw : value.split(u',', Qt::SkipEmptyParts)) {
        const QString word = raw.trimmed().toLower();
        // "off" returns at once, wherever it appears.
        if (word == u"off")
            return std::nullopt;
        if (word == u"moving") c.mode = TestPatternMode::Moving;
        else if (word == u"still") c.mode = TestPatternMode::Still;
        else if (word == u"uniform") c.mode = TestPatternMode::Uniform;
        else if (word == u"never") c.mode = TestPatternMode::Never;
        else if (word == u"later") c.eventsLater = true;
        for (const FormatInfo &f : kFormats)
            if (word == QLatin1String(f.word))
                c.format = f.format;
        const auto m = sizeRe.match(word);
        // A size word such as 640x480 is taken only with a width divisible by 4 and an even
        // height, so that packed pairs and 2 x 2 chroma blocks fit whole. Otherwise the size stays
        // unchanged.
        if (m.hasMatch() && (m.captured(1).toInt() & 3) == 0 && (m.captured(2).toInt() & 1) == 0) {
            c.width = m.captured(1).toInt();
            c.height = m.captured(2).toInt();
        }
    }
    return c;
}

DeliveredFrame renderTestPattern(const TestPatternConfig &config, uint64_t number)
{
    // Renders from scratch on each call, without the stamp shortcut that grab uses.
    DeliveredFrame f = renderBackground(config);
    paint(config, f, blockRect(config, number), true);
    return f;
}

TestPatternDevice::TestPatternDevice(const TestPatternConfig &config) { setConfig(config); }

void TestPatternDevice::setConfig(const TestPatternConfig &config)
{
    m_config = config;
    m_background = renderBackground(m_config);
    // Resetting the stamp forces the next grab to copy the whole new background, because a buffer
    // of equal size can still hold another format's layout.
    m_lastStamp = 0;
}

CaptureResult TestPatternDevice::open()
{
    m_open = true;
    return {};
}

bool TestPatternDevice::holdsLastFrame(const DeliveredFrame &frame) const
{
    // Issued stamps start at 1, so a buffer nobody has filled never matches.
    return m_lastStamp != 0 && frame.stamp == m_lastStamp && frame.bytes.size() == m_background.bytes.size();
}

void TestPatternDevice::renderInto(DeliveredFrame &frame, uint64_t number)
{
    // A buffer that still holds this camera's last frame only needs its block moved, which
    // keeps the pattern camera cheap beside the frame road it feeds.
    if (holdsLastFrame(frame)) {
        copyRegion(m_config, m_background, frame, m_lastBlock);
    } else {
        frame.header = m_background.header;
        frame.bytes.resize(m_background.bytes.size());
        std::memcpy(frame.bytes.data(), m_background.bytes.data(), m_background.bytes.size());
    }
    m_lastBlock = blockRect(m_config, number);
    paint(m_config, frame, m_lastBlock, true);
    // The counter is static, so stamps are unique across all pattern devices, and a buffer filled
    // by another one never matches this one's last stamp.
    static uint64_t stamps = 0;
    frame.stamp = m_lastStamp = ++stamps;
}

bool TestPatternDevice::grab(DeliveredFrame &frame, int waitMs)
{
    Q_UNUSED(waitMs);
    // waitMs is ignored because frames are made on demand. Never mode delivers no frame, and
    // m_next advances once per delivered frame, which moves the block.
    if (!m_open || m_config.mode == TestPatternMode::Never)
        return false;
    renderInto(frame, m_next++);
    return true;
}

CaptureStatus TestPatternDevice::status() const
{
    if (!m_open)
        return {};
    // The configured size is reported only while the device is open.
    return {true, uint32_t(m_config.width), uint32_t(m_config.height)};
}

std::optional<BitmapInfoHeader> TestPatternDevice::videoFormat() const
{
    if (!m_open)
        return std::nullopt;
    return m_background.header;
}

QList<CaptureFormatOption> TestPatternDevice::formatOptions() const
{
    QList<CaptureFormatOption> list;
    // Four formats times six sizes give 24 entries, grouped by format and labelled like "YUY2 640
    // x 480".
    for (const FormatInfo &f : kFormats)
        for (const QSize &s : kSizes)
            list.append({f.format, s.width(), s.height(),
                         QStringLiteral("%1 %2 x %3").arg(QString::fromLatin1(f.word).toUpper()).arg(s.width()).arg(s.height())});
    return list;
}

int TestPatternDevice::currentFormatOption() const
{
    const QList<CaptureFormatOption> list = formatOptions();
    // The result is -1 when the config holds a size word not in kSizes, such as 800x600.
    for (int i = 0; i < list.size(); ++i)
        if (list[i].fourcc == m_config.format && list[i].width == m_config.width && list[i].height == m_config.height)
            return i;
    return -1;
}

bool TestPatternDevice::selectFormatOption(int index)
{
    const QList<CaptureFormatOption> list = formatOptions();
    if (index < 0 || index >= list.size())
        return false;
    TestPatternConfig c = m_config;
    c.format = list[index].fourcc;
    c.width = list[index].width;
    c.height = list[index].height;
    // setConfig renders the background again, so the next frame has the new format and size.
    setConfig(c);
    return true;
}

std::optional<CaptureSourceRequest> TestPatternDevice::sourceRequest()
{
    CaptureSourceRequest r;
    r.deviceName = name();
    r.inputs = {QStringLiteral("Moving"), QStringLiteral("Still"), QStringLiteral("Uniform"), QStringLiteral("Never")};
    // The input index and the mode's integer value are used interchangeably here and in
    // selectInput.
    r.currentInput = int(m_config.mode);
    // The callback captures this device, so the request is valid only while the device lives. No
    // picture settings or apply callback are offered.
    r.selectInput = [this](int input) {
        if (input < 0 || input > int(TestPatternMode::Never))
            return false;
        TestPatternConfig c = m_config;
        c.mode = TestPatternMode(input);
        setConfig(c);
        return true;
    };
    return r;
}

} // namespace j9cap
