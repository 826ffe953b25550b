#pragma once
// Decodes the slide show's pictures, one ahead: while a slide shows, the next picture is
// decoded, so the tick that shows it composes at once and the transition never waits. The
// files are read as the thumbnails are (PictureFile): regular files only, JPEG as a stream,
// within Qt's allocation limit. A picture is decoded at its own size when that fits the limit,
// so it shows pixel for pixel without Stretch; a larger one (a phone's 50-megapixel photo) is
// decoded at the smallest of libjpeg-turbo's reduced sizes that still fills the screen.

#include <QDateTime>
#include <QImage>
#include <QString>

class SlideDecoder {
public:
    // The picture of the file, from the one decoded ahead when it is still the same file;
    // null when the file cannot be decoded.
    QImage take(const QString &path);
    // Decodes the file ahead, unless it is decoded already.
    void prefetch(const QString &path);
    bool holds(const QString &path) const;
    int decodes() const { return m_decodes; }
    // The screen the slides are shown on; a picture too large to decode whole is fitted to it.
    void setScreen(QSize screen) { m_screen = screen; }

    // The size to decode a picture of fullSize at on a screen, when the decoded picture may
    // take maxBytes: empty for the full size, else the picture fitted to the screen (the
    // decoder covers it with the smallest reduced size it has).
    static QSize decodeSize(QSize fullSize, QSize screen, qint64 maxBytes);
    // What one slide's picture may take: Qt's allocation limit.
    static qint64 maxSlideBytes();

private:
    struct Stamp {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path);
    QImage decode(const QString &path);

    QString m_path;
    Stamp m_stamp;
    QImage m_image;
    QSize m_screen;
    QSize m_heldScreen;  // the screen m_image was decoded for
    int m_decodes = 0;
};
