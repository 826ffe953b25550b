#pragma once
// The imaging component's image object. Pixels live in a QImage of Format_RGB32 (no alpha) or
// Format_ARGB32 (after an effect that adds alpha), so every row is 32-bit BGRA in memory and
// libjpeg-turbo and QPainter both work on it without a copy. A 24-bit bitmap import keeps its
// 3-byte BGR pixels (Format_BGR888) until something needs the 32-bit rows: text is drawn and
// JPEG encoded from that layout as it is, so a 24-bit camera frame reaches its JPEG without
// being widened first. The writable image() always hands out the 32-bit rows.

#include "imgx/DibImport.h"
#include "imgx/ImageCompose.h"
#include "imgx/ImageProperties.h"
#include "imgx/ImageText.h"
#include "imgx/ImgxStatus.h"
#include "imgx/JpegCodec.h"

#include <QByteArrayView>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

enum class ImgxFileFormat { Bmp, Jpeg };

// The object's settings that later operations use. Those without a meaning here (bitmap
// handle type, undo levels, EXIF handling, line thickness) are kept so that the owner's
// configuration can be read back.
struct ImgxAttributes {
    int jpegQuality = 75;                        // 1..100, every later JPEG export
    JpegDctMethod jpegDct = JpegDctMethod::Accurate;
    int hbitmapType = 0;
    int undoLevels = 0;
    bool exifFormat = false;
    bool exifRetain = false;
    int renderThickness = 1;
    int drawThickness = 1;
    int drawAntialias = 0;
    QRgb drawColor = 0xFF000000u;
    int drawOpacity = 255;                       // 0..255, the next drawImage
};

class ImgxImage {
public:
    ImgxImage();
    ~ImgxImage();
    // A copy takes the picture and the settings; encoder state is never shared.
    ImgxImage(const ImgxImage &other);
    ImgxImage &operator=(const ImgxImage &other);
    ImgxImage(ImgxImage &&other) noexcept;
    ImgxImage &operator=(ImgxImage &&other) noexcept;

    // Import of a packed device-independent bitmap: bits are rows of header.bitCount bits
    // (16 as 5-5-5, 24 or 32; bottom-up when height > 0, rows padded to 4 bytes). False when
    // the header is not one the component reads. The overload with byteCount also refuses
    // a header that describes more bytes than the caller holds.
    bool importDib(const uint8_t *bits, const BitmapInfoHeader &header);
    bool importDib(const uint8_t *bits, size_t byteCount, const BitmapInfoHeader &header);
    static size_t dibImageBytes(const BitmapInfoHeader &header) { return imgx::dibImageBytes(header); }

    // Any picture file Qt reads; JPEG goes through libjpeg-turbo.
    ImgxStatus importFile(const QString &path);
    ImgxStatus importData(QByteArrayView data);
    // Imports a picture at a reduced size for a thumbnail: a JPEG is decoded at the smallest
    // reduced size that still covers minimumSize (libjpeg-turbo's scaled decoding), never at
    // its full size; other kinds are read whole. fullSize gets the picture's own size, which
    // may differ from the size of the imported picture.
    ImgxStatus importFileScaled(const QString &path, QSize minimumSize, QSize *fullSize = nullptr);

    // Encodes the picture as JFIF at attributes().jpegQuality. The bytes stay valid until
    // the next encode of this object; nothing is copied on the way for an opaque picture.
    // A picture with alpha is first composited onto matteColor().
    ImgxStatus encodeJpeg(QByteArrayView *bytes);
    ImgxStatus exportJpeg(QByteArray *out);
    // Writes the file, replacing one of that name. BMP is 24-bit.
    ImgxStatus exportFile(const QString &path, ImgxFileFormat format);

    // Draws another picture at (x, y) with attributes().drawOpacity, leaving out pixels
    // within tolerance of the transparent colour.
    ImgxStatus drawImage(const ImgxImage &top, int x, int y, std::optional<QRgb> transparent,
                         int tolerance = 1);
    ImgxStatus setAlphaFromMask(const ImgxImage &mask, bool sizeToFit);
    ImgxStatus flattenAlpha(QRgb background);
    ImgxStatus replaceAlpha(const imgx::AlphaTable &table);

    // Text in textStyle(), at (x, y), opacity 0..255.
    ImgxTextStyle &textStyle() { return m_state.text; }
    const ImgxTextStyle &textStyle() const { return m_state.text; }
    ImgxStatus drawText(int x, int y, const QString &text, int opacity);

    int width() const { return m_state.image.width(); }
    int height() const { return m_state.image.height(); }
    bool isNull() const { return m_state.image.isNull(); }
    bool hasAlpha() const { return m_state.image.hasAlphaChannel(); }
    // The kind of picture: what a file held until the picture is changed, then 24-bit RGB or
    // 32-bit RGBA by its alpha.
    ImgxImageType imageType() const;
    int colourDepth() const { return imgx::colourDepthOf(imageType()); }
    int colours() const { return imgx::distinctColours(m_state.image); }
    qint64 memoryUse() const { return imgx::memoryUseOf(imageType(), width(), height()); }

    // For writing and reading the pixels: Format_RGB32 or Format_ARGB32.
    QImage &image()
    {
        imgx::normaliseFormat(m_state.image);
        return m_state.image;
    }
    // The picture as held, which may be Format_BGR888 after a 24-bit import.
    const QImage &image() const { return m_state.image; }
    // Takes the picture, in Format_RGB32 or Format_ARGB32 (other formats are converted).
    void setImage(QImage image);

    ImgxAttributes &attributes() { return m_state.attributes; }
    const ImgxAttributes &attributes() const { return m_state.attributes; }
    int jpegQuality() const { return m_state.attributes.jpegQuality; }
    void setJpegQuality(int quality) { m_state.attributes.jpegQuality = quality; }

    // The colour that alpha is composited onto when a picture with alpha is exported to a
    // format without it (JPEG, 24-bit BMP).
    QRgb matteColor() const { return m_state.matte; }
    void setMatteColor(QRgb matte) { m_state.matte = matte; }

private:
    struct State {
        QImage image;
        QRgb matte = 0xFF000000u;
        ImgxAttributes attributes;
        ImgxTextStyle text;
        // The kind of picture a file held, valid while the picture's cache key is unchanged
        // (any write to the pixels changes it).
        ImgxImageType fileType = ImgxImageType::None;
        qint64 fileKey = 0;
    };
    struct Codecs;

    Codecs &codecs();
    void adoptDecoded(QImage decoded);

    State m_state;
    std::unique_ptr<Codecs> m_codecs;
};
