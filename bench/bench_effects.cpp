// Times each frame effect on a 640x480 frame, and all fourteen together, on this thread.
// Prints the median of several runs in milliseconds. Not a test: the figures depend on the
// machine.

#include "effects/EffectFilterTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// A camera-like frame: smooth gradients, a few edges and some sensor noise.
QImage makeFrame()
{
    QImage img(640, 480, QImage::Format_RGB32);
    QRandomGenerator rng(42);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int edge = ((x / 80 + y / 60) % 2) * 40;
            auto noisy = [&](int v) { return std::clamp(v + int(rng.bounded(11)) - 5, 0, 255); };
            img.setPixel(x, y, qRgb(noisy(x * 200 / 640 + edge), noisy(y * 200 / 480 + 20),
                                    noisy((x + y) * 150 / 1120 + edge)));
        }
    return img;
}

EffectDef effect(std::initializer_list<double> values)
{
    EffectDef def;
    def.enabled = 1;
    def.params.resize(1);
    for (double v : values) {
        EffectParam p;
        p.value = v;
        def.params.append(p);
    }
    def.paramCount = int(values.size());
    return def;
}

EffectTableType benchTable()
{
    EffectTableType t(1);
    t.append(effect({}));                         // 1 auto brightness
    t.append(effect({20, 10}));                   // 2 contrast, brightness
    t.append(effect({0x4080C0, 1, 1, 0}));        // 3 colorize: hue and saturation
    t.append(effect({}));                         // 4 despeckle
    t.append(effect({50, 1}));                    // 5 blur 50 %, Gaussian
    t.append(effect({50}));                       // 6 edge detection
    t.append(effect({100}));                      // 7 intensify
    t.append(effect({8, 8, 7}));                  // 8 mosaic 8 x 8
    t.append(effect({0xFFFFFF}));                 // 9 negative
    t.append(effect({50, 50}));                   // 10 red-eye
    t.append(effect({50}));                       // 11 sharpen
    t.append(effect({50}));                       // 12 soften
    t.append(effect({75}));                       // 13 vibration
    t.append(effect({}));                         // 14 drop shadow
    return t;
}

double medianMs(const QImage &frame, const std::function<void(ImgxImage &)> &run, int runs = 25)
{
    std::vector<double> times;
    ImgxImage img;
    for (int i = 0; i < runs + 2; ++i) {
        img.setImage(frame.copy());
        QElapsedTimer t;
        t.start();
        run(img);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (i >= 2)  // the first runs size the buffers that are kept between frames
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QImage frame = makeFrame();
    const EffectTableType table = benchTable();
    const char *names[] = {"", "AutoBrightness", "Contrast", "Colorize", "Despeckle",
                           "Blur (Gaussian)", "EdgeDetection", "Intensify", "Mosaic 8x8",
                           "Negative", "RedEyeReduction", "Sharpen", "Soften", "Vibration",
                           "DropShadow"};
    std::printf("effect                 ms (640x480, median of 25)\n");
    double sum = 0;
    for (int n = 1; n <= kEffectRows; ++n) {
        const double ms = medianMs(frame, [&](ImgxImage &img) { applyEffect(n, img, table.at(n)); });
        sum += ms;
        std::printf("%2d %-20s %7.3f\n", n, names[n], ms);
    }
    EffectDef matrixBlur = effect({50, 0});
    std::printf("   %-20s %7.3f\n", "Blur (matrix)",
                medianMs(frame, [&](ImgxImage &img) { applyEffect(5, img, matrixBlur); }));
    std::printf("   %-20s %7.3f\n", "sum of the above 14", sum);
    const double all = medianMs(frame, [&](ImgxImage &img) { EffectFilterTable(img, table); });
    std::printf("   %-20s %7.3f\n", "all 14 together", all);
    return 0;
}
