#pragma once
// Pictures made in code for the viewer's tests: plain colours, so a thumbnail's colour tells
// which file it came from.

#include "imgx/ImgxImage.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <sys/resource.h>

namespace fixtures {

inline QColor colourOf(int i)
{
    static const QColor colours[] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 60, 230),
                                     QColor(230, 220, 40), QColor(200, 40, 210), QColor(40, 210, 210),
                                     QColor(240, 140, 20), QColor(250, 250, 250)};
    return colours[i % 8];
}

inline bool writeJpeg(const QString &path, QSize size, QColor colour)
{
    ImgxImage img;
    QImage q(size, QImage::Format_RGB32);
    q.fill(colour);
    img.setImage(q);
    img.setJpegQuality(90);
    return img.exportFile(path, ImgxFileFormat::Jpeg).ok();
}

inline bool writeBmp(const QString &path, QSize size, QColor colour)
{
    ImgxImage img;
    QImage q(size, QImage::Format_RGB32);
    q.fill(colour);
    img.setImage(q);
    return img.exportFile(path, ImgxFileFormat::Bmp).ok();
}

inline bool closeTo(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The most memory the test process has held so far.
inline long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace fixtures
