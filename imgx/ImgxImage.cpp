/*
 * Holds one picture with its settings and connects it to the kit's importers, encoders and pixel
 * operations. Pictures come in through setImage, importDib, or the file and data importers.
 * Decoded files pass through adoptDecoded, which records their kind and the image's cache key, so
 * imageType reports the file kind only until the pixels change. A lazily made Codecs block holds a
 * JPEG encoder and decoder and a reused matte frame. Copies share the state, while each object
 * makes its own codecs.
 */
#include "imgx/ImgxImage.h"

#include "imgx/BmpWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

// The codec handles and the matte buffer belong to one object and are made at first use, so
// the four long-lived frame objects each keep theirs for the whole run.
struct ImgxImage::Codecs {
    // encodeJpeg reads the encoded bytes back from this encoder after each encode.
    JpegEncoder encoder;
    JpegDecoder decoder;
    QImage matteFrame;  // the opaque picture a frame with alpha is encoded from
};

ImgxImage::ImgxImage() = default;
ImgxImage::~ImgxImage() = default;
ImgxImage::ImgxImage(ImgxImage &&other) noexcept = default;
ImgxImage &ImgxImage::operator=(ImgxImage &&other) noexcept = default;

// Only the state is copied; the copy makes its own Codecs when it first needs them.
ImgxImage::ImgxImage(const ImgxImage &other) : m_state(other.m_state) {}

ImgxImage &ImgxImage::operator=(const ImgxImage &other)
{
    if (this != &other)
        m_state = other.m_state;
    return *this;
}

// Codecs are created on first use and kept for the object's lifetime.
ImgxImage::Codecs &ImgxImage::codecs()
{
    if (!m_codecs)
        m_codecs = std::make_unique<Codecs>();
    return *m_codecs;
}

// A picture set directly no longer counts as a decoded file, so its kind is judged from its alpha.
void ImgxImage::setImage(QImage image)
{
    imgx::normaliseFormat(image);
    m_state.image = std::move(image);
    m_state.fileType = ImgxImageType::None;
}

bool ImgxImage::importDib(const uint8_t *bits, const BitmapInfoHeader &header)
{
    // 24-bit frames keep their BGR888 layout; other depths are widened to RGB32.
    const bool imported = header.bitCount == 24 ? imgx::copyDib24(bits, header, m_state.image)
                                                : imgx::convertDib(bits, header, m_state.image);
    if (!imported)
        return false;
    m_state.fileType = ImgxImageType::None;
    return true;
}

bool ImgxImage::importDib(const uint8_t *bits, size_t byteCount, const BitmapInfoHeader &header)
{
    const size_t needed = imgx::dibImageBytes(header);
    // A buffer shorter than the header's row bytes is refused before anything is read.
    if (needed == 0 || byteCount < needed)
        return false;
    return importDib(bits, header);
}

ImgxImageType ImgxImage::imageType() const
{
    if (m_state.image.isNull())
        return ImgxImageType::None;
    // The file kind holds only while the cache key matches the one recorded at decode; Qt changes
    // the key whenever the pixels are altered.
    if (m_state.fileType != ImgxImageType::None && m_state.image.cacheKey() == m_state.fileKey)
        return m_state.fileType;
    return hasAlpha() ? ImgxImageType::Rgba32 : ImgxImageType::Rgb24;
}

void ImgxImage::adoptDecoded(QImage decoded)
{
    // The kind is read before normalising, because normalising replaces the decoder's format.
    const ImgxImageType type = imgx::imageTypeOf(decoded);
    imgx::normaliseFormat(decoded);
    m_state.image = std::move(decoded);
    m_state.fileType = type;
    m_state.fileKey = m_state.image.cacheKey();
}

ImgxStatus ImgxImage::importFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImgxStatus::failure(QStringLiteral("File Not Found: ") + path);
    const QByteArray data = file.readAll();
    return importData(data);
}

ImgxStatus ImgxImage::importFileScaled(const QString &path, QSize minimumSize, QSize *fullSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImgxStatus::failure(QStringLiteral("File Not Found: ") + path);
    const QByteArray data = file.readAll();
    // JPEG data is decoded at a reduced scale no smaller than minimumSize; fullSize receives the
    // undecimated size.
    if (JpegDecoder::looksLikeJpeg(data)) {
        JpegDecoder &decoder = codecs().decoder;
        QSize full;
        QImage decoded = decoder.decodeScaled(data, minimumSize, &full);
        if (!decoded.isNull()) {
            adoptDecoded(std::move(decoded));
            if (fullSize)
                *fullSize = full;
            return ImgxStatus::success();
        }
        return ImgxStatus::failure(QStringLiteral("Invalid Image Data: ") + decoder.lastError());
    }
    const ImgxStatus status = importData(data);
    // For other formats the decoded size is the full size.
    if (status && fullSize)
        *fullSize = m_state.image.size();
    return status;
}

ImgxStatus ImgxImage::importData(QByteArrayView data)
{
    if (data.isEmpty())
        return ImgxStatus::failure(QStringLiteral("Invalid Image Data"));
    if (JpegDecoder::looksLikeJpeg(data)) {
        JpegDecoder &decoder = codecs().decoder;
        JpegDecoder::Header header;
        // A grey JPEG is reported as Gray8 whatever format the decoder returns.
        const bool grey = decoder.readHeader(data, &header) && header.grey;
        QImage decoded = decoder.decode(data);
        if (!decoded.isNull()) {
            adoptDecoded(std::move(decoded));
            if (grey)
                m_state.fileType = ImgxImageType::Gray8;
            return ImgxStatus::success();
        }
        // Not handed to Qt's reader: it would decode without the scan limit.
        return ImgxStatus::failure(QStringLiteral("Invalid Image Data: ") + decoder.lastError());
    }
    // QBuffer needs a QByteArray, so the view is copied once here.
    QByteArray bytes = data.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return ImgxStatus::failure(QStringLiteral("Invalid Image Data: ") + reader.errorString());
    adoptDecoded(std::move(decoded));
    return ImgxStatus::success();
}

ImgxStatus ImgxImage::encodeJpeg(QByteArrayView *bytes)
{
    if (isNull())
        return ImgxStatus::failure(QStringLiteral("No Image Data"));
    Codecs &c = codecs();
    const QImage *source = &m_state.image;
    // The JPEG has no alpha, so the picture is first composited onto the matte into a frame that
    // is reused from call to call.
    if (m_state.image.hasAlphaChannel()) {
        QImage opaque = m_state.image;
        imgx::normaliseFormat(opaque);
        // The matte frame is reallocated only when the size or the format changes.
        if (c.matteFrame.size() != opaque.size() || c.matteFrame.format() != QImage::Format_RGB32)
            c.matteFrame = QImage(opaque.size(), QImage::Format_RGB32);
        for (int y = 0; y < opaque.height(); ++y) {
            imgx::compositeRowOntoMatte(reinterpret_cast<const uint32_t *>(opaque.constScanLine(y)),
                                        reinterpret_cast<uint32_t *>(c.matteFrame.scanLine(y)),
                                        opaque.width(), m_state.matte);
        }
        source = &c.matteFrame;
    }
    const ImgxStatus status =
        c.encoder.encode(*source, m_state.attributes.jpegQuality, m_state.attributes.jpegDct);
    // The view refers to the encoder's output; exportJpeg copies it into its own array.
    if (status && bytes)
        *bytes = c.encoder.lastOutput();
    return status;
}

ImgxStatus ImgxImage::exportJpeg(QByteArray *out)
{
    QByteArrayView bytes;
    const ImgxStatus status = encodeJpeg(&bytes);
    if (status && out)
        *out = bytes.toByteArray();
    return status;
}

namespace {

ImgxStatus writeWholeFile(const QString &path, QByteArrayView bytes)
{
    // QSaveFile writes to a temporary file, and the target is only replaced when commit succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ImgxStatus::failure(QStringLiteral("Cannot write file: ") + path);
    // QSaveFile keeps a failure of its last buffered write to itself and would commit a cut
    // file: the flush shows it.
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush() || !file.commit())
        return ImgxStatus::failure(QStringLiteral("Cannot write file: ") + path);
    return ImgxStatus::success();
}

} // namespace

ImgxStatus ImgxImage::exportFile(const QString &path, ImgxFileFormat format)
{
    if (isNull())
        return ImgxStatus::failure(QStringLiteral("No Image Data"));
    // The BMP writer composites alpha onto the matte itself.
    if (format == ImgxFileFormat::Bmp)
        return writeWholeFile(path, imgx::encodeBmp24(m_state.image, m_state.matte));
    QByteArrayView bytes;
    const ImgxStatus status = encodeJpeg(&bytes);
    return status ? writeWholeFile(path, bytes) : status;
}

ImgxStatus ImgxImage::drawImage(const ImgxImage &top, int x, int y,
                                std::optional<QRgb> transparent, int tolerance)
{
    return imgx::drawImage(m_state.image, top.image(), x, y, m_state.attributes.drawOpacity,
                           transparent, tolerance);
}

ImgxStatus ImgxImage::setAlphaFromMask(const ImgxImage &mask, bool sizeToFit)
{
    return imgx::setAlphaFromMask(m_state.image, mask.image(), sizeToFit);
}

ImgxStatus ImgxImage::flattenAlpha(QRgb background)
{
    return imgx::flattenAlpha(m_state.image, background);
}

ImgxStatus ImgxImage::replaceAlpha(const imgx::AlphaTable &table)
{
    return imgx::replaceAlpha(m_state.image, table);
}

ImgxStatus ImgxImage::drawText(int x, int y, const QString &text, int opacity)
{
    return imgx::drawText(m_state.image, x, y, text, opacity, m_state.text);
}
