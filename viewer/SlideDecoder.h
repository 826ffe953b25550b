#pragma once
// Decodes the slide show's pictures, one ahead: while a slide shows, the next picture is
// decoded, so the tick that shows it composes at once and the transition never waits. The
// files are read as the thumbnails are (PictureFile): regular files only, JPEG as a stream,
// within Qt's allocation limit.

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
    int m_decodes = 0;
};
