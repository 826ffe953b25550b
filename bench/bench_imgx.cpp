// The image object's per-frame steps at webcam sizes, in megapixels per second: import of a
// 24-bit frame, the text overlay, the distinct-colour count, and the JPEG export at quality
// 80 beside a plain TurboJPEG encode of the same rows in the same run.

#include "imgx/ImgxImage.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <turbojpeg.h>
#include <vector>

namespace {

std::vector<uint8_t> dib24(int w, int h)
{
    const size_t stride = ((size_t(w) * 24 + 31) / 32) * 4;
    std::vector<uint8_t> bits(stride * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = bits.data() + stride * y + 3 * x;
            p[0] = uint8_t(x ^ y);
            p[1] = uint8_t((x * 3 + y) >> 1);
            p[2] = uint8_t(y * 2 + (x >> 3));
        }
    return bits;
}

template <typename F>
double mpixPerSecond(int w, int h, F &&step)
{
    step();  // warm up: buffers and handles
    QElapsedTimer t;
    t.start();
    int runs = 0;
    while (t.elapsed() < 700) {
        step();
        ++runs;
    }
    return double(w) * h * runs / (t.nsecsElapsed() / 1e9) / 1e6;
}

void benchSize(int w, int h)
{
    const auto bits = dib24(w, h);
    BitmapInfoHeader header;
    header.width = w;
    header.height = h;
    header.bitCount = 24;
    ImgxImage frame;
    frame.setJpegQuality(80);
    frame.textStyle().face = QStringLiteral("Liberation Sans");
    frame.textStyle().heightPx = 18;
    frame.importDib(bits.data(), header);

    const double import = mpixPerSecond(w, h, [&] { frame.importDib(bits.data(), header); });
    const double text = mpixPerSecond(w, h, [&] { frame.drawText(8, 8, QStringLiteral("07.03.24 14:05:09"), 255); });
    const double colours = mpixPerSecond(w, h, [&] { (void)frame.colours(); });
    QByteArrayView jpeg;
    const double encode = mpixPerSecond(w, h, [&] { frame.encodeJpeg(&jpeg); });

    tjhandle tj = tjInitCompress();
    unsigned char *buffer = tjAlloc(int(tjBufSize(w, h, TJSAMP_420)));
    const QImage &img = frame.image();
    const double plain = mpixPerSecond(w, h, [&] {
        unsigned long size = tjBufSize(w, h, TJSAMP_420);
        tjCompress2(tj, img.constBits(), w, int(img.bytesPerLine()), h, TJPF_BGRX, &buffer, &size,
                    TJSAMP_420, 80, TJFLAG_NOREALLOC | TJFLAG_ACCURATEDCT);
    });
    tjFree(buffer);
    tjDestroy(tj);

    const double road = 1.0 / (1.0 / import + 1.0 / text + 1.0 / encode);
    std::printf("%dx%d  import %.0f  text %.0f  colours %.0f  jpeg %.1f  plain jpeg %.1f  "
                "import+text+jpeg %.1f MP/s (%.0f%% of plain)\n",
                w, h, import, text, colours, encode, plain, road, 100.0 * road / plain);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);  // the text step needs the font service
    benchSize(640, 480);
    benchSize(1280, 720);
    return 0;
}
