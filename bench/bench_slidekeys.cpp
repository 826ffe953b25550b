// The slide show's answer to the keys while a phone's photo is decoded: ten slides of
// 1280 x 720 with the third (S2) a 12000 x 9000 progressive photo. Each run opens the real
// show (offscreen, on a 1920 x 1080 canvas) on a slide and, as soon as it shows and the
// photo's decode has begun, sends keys to the window's focus widget as a user's keyboard does.
// The figure is the time from a key to the slide the keys lead to on screen. From S1, the slide
// before the photo, with the keys sent at once:
//   B           Pause, then B: from B to S0 on screen;
//   F F         Pause, then F twice: from the first F to S3 on screen;
//   Pause Space the show running on S1, Pause then Space: from Space to S2 on screen (the show
//               shows S1 once more after one display time of 1 s, then S2 after another).
// From S0, two slides before the photo, each key once the one before has shown its slide:
//   B           Pause, then B: from B to S9 on screen;
//   F F         Pause, then F twice: from the second F to S2, the photo, on screen;
//   Pause Space Pause then Space: from Space to S2 on screen (three display times).
// Each run waits until no decode of the run before is left. Min, median and max of the runs,
// and the files whose decodes each run started, until the slide showed (a decode stopped and
// started again counts twice).
//
//   bench_slidekeys [runs]     (default 3)
#include "viewer/frmSlideShow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Slides = 10;
constexpr int PhoneAt = 2;

// A photo-like picture: gradients with fine grain, so the file has as much to decode as a
// camera's.
QByteArray encode(int width, int height, int seed, bool progressive)
{
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    unsigned noise = 12345u + unsigned(seed) * 977u;
    for (int y = 0; y < height; ++y) {
        unsigned char *row = rgb.data() + size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = int((noise >> 16) & 31) - 16;
            row[x * 3 + 0] = static_cast<unsigned char>(std::clamp(x * 255 / width + grain, 0, 255));
            row[x * 3 + 1] = static_cast<unsigned char>(std::clamp(y * 255 / height + grain, 0, 255));
            row[x * 3 + 2] = static_cast<unsigned char>(std::clamp((seed * 40) % 256 + grain, 0, 255));
        }
    }
    tjhandle h = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    const int flags = TJFLAG_FASTDCT | (progressive ? TJFLAG_PROGRESSIVE : 0);
    tjCompress2(h, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 85, flags);
    QByteArray out(reinterpret_cast<const char *>(jpeg), qsizetype(size));
    tjFree(jpeg);
    tjDestroy(h);
    return out;
}

QStringList makeFolder(const QString &dir)
{
    QStringList files;
    for (int i = 0; i < Slides; ++i) {
        const QString name = QStringLiteral("s%1.jpg").arg(i, 2, 10, QChar('0'));
        QFile f(dir + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(i == PhoneAt ? encode(12000, 9000, i, true) : encode(1280, 720, i, false));
        files << name;
    }
    return files;
}

void pressKey(QWidget *window, Qt::Key key)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Scenario {
    const char *name;
    int start;                  // the slide the show opens on
    bool pauseFirst;            // stop there before the keys
    QList<Qt::Key> keys;        // sent one after another
    int timedFrom;              // the key the time starts at
    int target;                 // the slide the keys lead to
    bool oneAtATime = false;    // each key once the one before has done what it does
};

// One run: the time in ms from the timed key to the target on screen; -1 when it never shows.
qint64 runOnce(frmSlideShow &show, const QString &folder, const QStringList &files,
               const Scenario &s, QString *decoded)
{
    auto names = std::make_shared<QStringList>();
    auto mutex = std::make_shared<QMutex>();
    show.decoder().setDecodeHook([names, mutex](const QString &path) {
        const QMutexLocker lock(mutex.get());
        *names << QFileInfo(path).baseName();
    });
    // No decode of the run before may be left to compete.
    waitFor([&] { return !show.decoder().decoding(); }, 120000);
    int last = -1;
    QElapsedTimer clock;
    qint64 shownAt = -1;
    const auto link = QObject::connect(&show, &frmSlideShow::slideShown, [&](int i) {
        last = i;
        if (i == s.target && clock.isValid() && shownAt < 0)
            shownAt = clock.elapsed();
    });
    show.startShow(folder, files, s.start, QSize(1920, 1080));
    waitFor([&] { return last == s.start; }, 60000);
    settle(30);  // the photo's decode is under way
    if (s.pauseFirst) {
        pressKey(&show, Qt::Key_Pause);
        if (s.oneAtATime)
            settle(30);
    }
    for (int k = 0; k < s.keys.size(); ++k) {
        if (k == s.timedFrom)
            clock.start();
        pressKey(&show, s.keys[k]);
        if (s.oneAtATime && k + 1 < s.keys.size()) {
            waitFor([&] { return !show.controller().busy() && !show.controller().stepping(); }, 120000);
            settle(30);
        }
    }
    waitFor([&] { return shownAt >= 0; }, 120000);
    {
        const QMutexLocker lock(mutex.get());
        *decoded = names->join(QLatin1Char(','));
    }
    QObject::disconnect(link);
    show.cmd_exit_Click();
    return shownAt;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    std::printf("writing the folder (S2: 12000 x 9000 progressive)...\n");
    const QStringList files = makeFolder(dir.path());
    std::printf("S2 file: %.1f MB\n", QFile(dir.path() + "/" + files[PhoneAt]).size() / 1e6);
    const QString folder = dir.path() + QLatin1Char('/');

    const Scenario scenarios[] = {
        {"S1: B", 1, true, {Qt::Key_B}, 0, 0},
        {"S1: F F", 1, true, {Qt::Key_F, Qt::Key_F}, 0, 3},
        {"S1: Pause Space", 1, false, {Qt::Key_Pause, Qt::Key_Space}, 1, 2},
        {"S0: B", 0, true, {Qt::Key_B}, 0, 9, true},
        {"S0: F F", 0, true, {Qt::Key_F, Qt::Key_F}, 1, 2, true},
        {"S0: Pause Space", 0, false, {Qt::Key_Pause, Qt::Key_Space}, 1, 2, true},
    };
    frmSlideShow show;
    for (const Scenario &s : scenarios) {
        std::vector<qint64> ms;
        QString decodes;
        for (int r = 0; r < runs; ++r) {
            QString started;
            ms.push_back(runOnce(show, folder, files, s, &started));
            decodes += QLatin1Char('[') + started + QLatin1String("] ");
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%-16s key to slide: min %lld ms, median %lld ms, max %lld ms; decodes started per run: %s\n",
                    s.name, static_cast<long long>(ms.front()), static_cast<long long>(ms[ms.size() / 2]),
                    static_cast<long long>(ms.back()), qPrintable(decodes.trimmed()));
    }
    return 0;
}
