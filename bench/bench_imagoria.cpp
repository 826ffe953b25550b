// Imagoria as a user sees it: the real program started on a folder of camera pictures, from
// exec until its load has finished (IMAGORIA_QUIT_AFTER_LOAD ends it there), beside a
// single-threaded loop that decodes the same files at the same reduced size; and the
// program's peak memory on that folder with one more file whose header declares
// 60000 x 60000 pixels. Three runs each; min, median and max. Run it under a display
// (tools/bench-viewer.sh starts Xvfb). Aims: the program at most 0.5 times the loop on a
// machine with 4 or more cores, and its peak memory under 400 MB.
//
//   bench_imagoria [count] [runs]     (default 1000 pictures of 1280 x 720, 3 runs)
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

template <typename T>
void printSpread(const char *label, std::vector<T> values, const char *unit)
{
    std::sort(values.begin(), values.end());
    std::printf("%-28s min %8.2f  median %8.2f  max %8.2f %s\n", label, double(values.front()),
                double(values[values.size() / 2]), double(values.back()), unit);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);  // the pictures are drawn with text
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Imagoria");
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
    return 0;
}
