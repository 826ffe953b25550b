// Imagoria as a user sees it: the real program started on a folder of camera pictures, from
// exec until its load has finished (IMAGORIA_QUIT_AFTER_LOAD ends it there), beside a
// single-threaded loop that decodes the same files at the same reduced size; and the
// program's peak memory on that folder with one more file whose header declares
// 60000 x 60000 pixels. Three runs each; min, median and max. Run it under a display
// (tools/bench-viewer.sh starts Xvfb). Aims: the program at most 0.5 times the loop on a
// machine with 4 or more cores, and its peak memory under 400 MB.
//
// Then a folder of phone photos: 80 progressive 8160 x 6120 photos among 1000 pictures of
// 1280 x 720, loaded by the program beside the same files decoded by libjpeg-turbo's own
// djpeg -scale 1/8 (a thumbnail's reduced size), one process per file, as many at a time as
// there are processors. Aims: the program at most 1.3 times djpeg, and its peak memory within
// the 1 GiB the decodes share plus what it takes on the 1000 small pictures alone.
//
//   bench_imagoria [count] [runs]     (default 1000 pictures of 1280 x 720, 3 runs)
//   bench_imagoria phone [runs]       the phone folder only
#include "bench/ThumbnailBench.h"

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A picture file whose header declares 60000 x 60000 pixels, of a few kilobytes.
QByteArray bombPicture()
{
    QByteArray bytes = ThumbnailBench::cameraPicture(0);
    const qsizetype sof = bytes.indexOf("\xFF\xC0");
    const char big[4] = {char(0xEA), char(0x60), char(0xEA), char(0x60)};
    bytes.replace(sof + 5, 4, QByteArray(big, 4));
    return bytes;
}

struct ProgramRun {
    qint64 ms = -1;
    long peakKiB = 0;
};

// Starts the program on the folder and waits for it: the wall time from exec to its end and
// its peak resident memory.
ProgramRun runProgram(const QString &program, const QString &folder)
{
    const QByteArray exe = QFile::encodeName(program);
    const QByteArray arg = QFile::encodeName(folder);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("IMAGORIA_QUIT_AFTER_LOAD", "1", 1);
        execl(exe.constData(), exe.constData(), arg.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)
        && WEXITSTATUS(status) == 0) {
        run.ms = t.elapsed();
        run.peakKiB = usage.ru_maxrss;
    }
    return run;
}

// A phone photo: smooth light and shade with fine grain, so that its file (about 10 MB at
// quality 90) and its decode cost are like a camera's.
QByteArray phonePhoto(int seed)
{
    const QSize size(8160, 6120);
    QImage img(size, QImage::Format_RGB32);
    uint32_t state = 0x9E3779B9u * uint32_t(seed + 1);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = int(state & 15) - 8;
            const int r = 90 + (x * 120) / size.width() + ((y >> 6) & 15) + grain;
            const int g = 60 + (y * 140) / size.height() + ((x >> 7) & 7) * 3 + grain;
            const int b = 150 - (x + y) * 90 / (size.width() + size.height()) + seed * 9 + grain;
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    tjhandle h = tjInitCompress();
    unsigned char *out = nullptr;
    unsigned long length = 0;
    tjCompress2(h, img.constBits(), size.width(), int(img.bytesPerLine()), size.height(), TJPF_BGRX,
                &out, &length, TJSAMP_420, 90, TJFLAG_PROGRESSIVE | TJFLAG_ACCURATEDCT);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(length));
    tjFree(out);
    tjDestroy(h);
    return bytes;
}

struct ReferenceRun {
    qint64 ms = -1;
    long peakKiB = 0;  // the largest single djpeg
};

// djpeg -scale 1/8 of every file, as many processes at a time as there are processors.
ReferenceRun runDjpeg(const QStringList &paths)
{
    const int processes = std::max(1, QThread::idealThreadCount());
    QElapsedTimer t;
    t.start();
    ReferenceRun run;
    int next = 0, running = 0;
    bool failed = false;
    while (next < paths.size() || running > 0) {
        while (running < processes && next < paths.size()) {
            const QByteArray file = QFile::encodeName(paths[next++]);
            const pid_t pid = fork();
            if (pid == 0) {
                execlp("djpeg", "djpeg", "-scale", "1/8", "-outfile", "/dev/null", file.constData(),
                       static_cast<char *>(nullptr));
                _exit(127);
            }
            if (pid > 0)
                ++running;
            else
                failed = true;
        }
        int status = 0;
        rusage usage{};
        if (wait4(-1, &status, 0, &usage) <= 0)
            break;
        --running;
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        run.peakKiB = std::max(run.peakKiB, long(usage.ru_maxrss));
    }
    if (!failed)
        run.ms = t.elapsed();
    return run;
}

template <typename T>
void printSpread(const char *label, std::vector<T> values, const char *unit)
{
    std::sort(values.begin(), values.end());
    std::printf("%-28s min %8.2f  median %8.2f  max %8.2f %s\n", label, double(values.front()),
                double(values[values.size() / 2]), double(values.back()), unit);
}

} // namespace

int benchPhoneFolder(const QString &program, int runs)
{
    constexpr int Small = 1000;
    constexpr int Photos = 80;
    constexpr int DistinctPhotos = 8;
    QTemporaryDir smallOnly, phone;
    // The photos are made on a few threads; each is copied to ten places of the folder.
    std::vector<QByteArray> photos(DistinctPhotos);
    {
        std::vector<std::thread> makers;
        const int threads = std::clamp(QThread::idealThreadCount() / 2, 1, 4);
        for (int k = 0; k < threads; ++k)
            makers.emplace_back([&photos, k, threads] {
                for (int i = k; i < DistinctPhotos; i += threads)
                    photos[size_t(i)] = phonePhoto(i);
            });
        for (std::thread &m : makers)
            m.join();
    }
    QStringList paths;
    int photo = 0, small = 0;
    for (int i = 0; i < Small + Photos; ++i) {
        const QString name = QStringLiteral("/pic%1.jpg").arg(i, 5, 10, QChar('0'));
        // Every thirteenth picture a photo, until all of them are placed.
        if (i % 13 == 0 && photo < Photos) {
            writeFile(phone.path() + name, photos[size_t(photo++ % DistinctPhotos)]);
        } else {
            const QByteArray bytes = ThumbnailBench::cameraPicture(small++);
            writeFile(phone.path() + name, bytes);
            writeFile(smallOnly.path() + name, bytes);
        }
        paths << phone.path() + name;
    }
    const qsizetype photoBytes = photos[0].size();
    photos.clear();
    for (const QString &path : paths) {  // brings the files into the page cache
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            while (!f.read(1 << 20).isEmpty()) {}
    }
    runProgram(program, smallOnly.path());
    const ReferenceRun onePhoto = runDjpeg({paths[0]});

    std::vector<double> reference, viewer, ratio, peakMiB, ownMiB, decodeMiB, djpegMiB;
    for (int r = 0; r < runs; ++r) {
        const ReferenceRun djpeg = runDjpeg(paths);
        const ProgramRun run = runProgram(program, phone.path());
        const ProgramRun own = runProgram(program, smallOnly.path());
        if (djpeg.ms < 0) {
            std::fprintf(stderr, "djpeg failed (run tools/install-bench-deps.sh)\n");
            return 1;
        }
        if (run.ms < 0 || own.ms < 0) {
            std::fprintf(stderr, "Imagoria did not finish its load (is a display there?)\n");
            return 1;
        }
        reference.push_back(double(djpeg.ms));
        viewer.push_back(double(run.ms));
        ratio.push_back(double(run.ms) / double(std::max<qint64>(1, djpeg.ms)));
        peakMiB.push_back(double(run.peakKiB) / 1024.0);
        ownMiB.push_back(double(own.peakKiB) / 1024.0);
        decodeMiB.push_back(double(run.peakKiB - own.peakKiB) / 1024.0);
        djpegMiB.push_back(double(djpeg.peakKiB) / 1024.0);
    }
    std::printf("phone folder                 %d progressive photos of 8160x6120 among %d of 1280x720, "
                "%d processors, %d runs\n", Photos, Small, QThread::idealThreadCount(), runs);
    std::printf("one photo                    %.1f MB, djpeg -scale 1/8 alone %lld ms, %.0f MB\n",
                double(photoBytes) / 1e6, onePhoto.ms, double(onePhoto.peakKiB) / 1024.0);
    printSpread("djpeg -scale 1/8, parallel", reference, "ms");
    printSpread("Imagoria exec to loaded", viewer, "ms");
    printSpread("ratio (aim: 1.3 or less)", ratio, "");
    printSpread("one djpeg's peak memory", djpegMiB, "MB");
    printSpread("Imagoria peak memory", peakMiB, "MB");
    printSpread("  on the small ones alone", ownMiB, "MB");
    printSpread("  difference (aim: 1024)", decodeMiB, "MB");
    return 0;
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);  // the pictures are drawn with text
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Imagoria");
    if (argc > 1 && std::strcmp(argv[1], "phone") == 0)
        return benchPhoneFolder(program, argc > 2 ? std::max(1, atoi(argv[2])) : 3);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir plain, withBomb;
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QByteArray bytes = ThumbnailBench::cameraPicture(i);
        const QString name = QStringLiteral("/pic%1.jpg").arg(i, 5, 10, QChar('0'));
        writeFile(plain.path() + name, bytes);
        writeFile(withBomb.path() + name, bytes);
        paths << plain.path() + name;
    }
    writeFile(withBomb.path() + QStringLiteral("/pic99999-bomb.jpg"), bombPicture());
    ThumbnailBench::singleThreadDecodeMs(paths);  // brings the files into the page cache
    runProgram(program, plain.path());

    std::vector<double> loop, viewer, ratio, peakMiB;
    for (int r = 0; r < runs; ++r) {
        const qint64 reference = ThumbnailBench::singleThreadDecodeMs(paths);
        const ProgramRun run = runProgram(program, plain.path());
        const ProgramRun bomb = runProgram(program, withBomb.path());
        if (run.ms < 0 || bomb.ms < 0) {
            std::fprintf(stderr, "Imagoria did not finish its load (is a display there?)\n");
            return 1;
        }
        loop.push_back(double(reference));
        viewer.push_back(double(run.ms));
        ratio.push_back(double(run.ms) / double(std::max<qint64>(1, reference)));
        peakMiB.push_back(double(bomb.peakKiB) / 1024.0);
    }
    std::printf("pictures                     %d of 1280x720, %d processors, %d runs\n", count,
                QThread::idealThreadCount(), runs);
    printSpread("single-threaded decode loop", loop, "ms");
    printSpread("Imagoria exec to loaded", viewer, "ms");
    printSpread("ratio (aim: 0.5 or less)", ratio, "");
    printSpread("peak memory, with the bomb", peakMiB, "MB (aim: under 400)");
    std::fflush(stdout);
    return benchPhoneFolder(program, runs);
}
