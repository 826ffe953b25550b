#pragma once
// What both thumbnail benchmarks share: camera-like pictures with some detail (so their size
// and decode time are like a camera's), and the reference they are measured against, one
// thread that reads each file and decodes it at the thumbnail's reduced size.

#include "imgx/ImgxImage.h"
#include "imgx/JpegCodec.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <turbojpeg.h>

namespace ThumbnailBench {

inline QByteArray cameraPicture(int i, QSize size = QSize(1280, 720))
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor::fromHsv((i * 37) % 360, 200, 230));
    g.setColorAt(1, QColor::fromHsv((i * 91) % 360, 180, 60));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    for (int k = 0; k < 40; ++k)
        p.drawText((k * 97 + i * 13) % size.width(), (k * 53 + i * 7) % size.height(),
                   QStringLiteral("camera %1 frame %2").arg(k).arg(i));
    p.end();
    ImgxImage encoder;
    encoder.setJpegQuality(80);
    encoder.setImage(img);
    QByteArray bytes;
    encoder.exportJpeg(&bytes);
    return bytes;
}

inline qint64 singleThreadDecodeMs(const QStringList &paths)
{
    tjhandle h = tjInitDecompress();
    QElapsedTimer t;
    t.start();
    for (const QString &path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = f.readAll();
        const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
        int w = 0, ht = 0, sub = 0, cs = 0;
        tjDecompressHeader3(h, bytes, data.size(), &w, &ht, &sub, &cs);
        const QSize s = JpegDecoder::scaledDecodeSize(QSize(w, ht), QSize(98, 73));
        QImage out(s, QImage::Format_RGB32);
        tjDecompress2(h, bytes, data.size(), out.bits(), s.width(), int(out.bytesPerLine()),
                      s.height(), TJPF_BGRA, TJFLAG_ACCURATEDCT);
    }
    const qint64 ms = t.elapsed();
    tjDestroy(h);
    return ms;
}

} // namespace ThumbnailBench
