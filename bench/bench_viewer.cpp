// Thumbnails of a large folder: the time from the start of the viewer's load to the last
// thumbnail painted, beside the plain libjpeg-turbo decode of the same files at the same
// reduced size, in the same run. Aim: the viewer within 1.5 times the plain decode.
//
//   bench_viewer [count] [width] [height]     (default 1000 pictures of 1280 x 720)
#include "bench/ThumbnailBench.h"
#include "viewer/PictureView.h"
#include "viewer/ThumbnailPane.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <turbojpeg.h>

#include <cstdio>

namespace {

void makePictures(const QString &dir, int count, QSize size)
{
    for (int i = 0; i < count; ++i) {
        QFile f(QStringLiteral("%1/pic%2.jpg").arg(dir).arg(i, 5, 10, QChar('0')));
        if (f.open(QIODevice::WriteOnly))
            f.write(ThumbnailBench::cameraPicture(i, size));
    }
}

qint64 viewerMs(const QString &dir)
{
    ScriptedPrompts prompts;
    ViewerServices services;
    services.prompts = &prompts;
    PictureView view(dir, services);
    QElapsedTimer t;
    bool ended = false;
    QObject::connect(&view, &PictureView::loadEnded, [&] { ended = true; });
    t.start();
    view.show();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    view.pane()->repaint();
    return t.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? atoi(argv[1]) : 1000;
    const QSize size(argc > 2 ? atoi(argv[2]) : 1280, argc > 3 ? atoi(argv[3]) : 720);
    QTemporaryDir dir;
    makePictures(dir.path(), count, size);
    QStringList paths;
    qint64 bytes = 0;
    for (const QString &n : QDir(dir.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        paths << dir.path() + QLatin1Char('/') + n;
        bytes += QFileInfo(paths.last()).size();
    }
    ThumbnailBench::singleThreadDecodeMs(paths);  // warms the page cache for both runs
    const qint64 plain = ThumbnailBench::singleThreadDecodeMs(paths);
    const qint64 viewer = viewerMs(dir.path());
    const qint64 plainAgain = ThumbnailBench::singleThreadDecodeMs(paths);
    const qint64 best = std::min(plain, plainAgain);
    std::printf("pictures            %d of %dx%d, %.1f KB each\n", count, size.width(),
                size.height(), double(bytes) / count / 1024.0);
    std::printf("plain scaled decode %lld ms (%.2f ms each)\n", qlonglong(best),
                double(best) / count);
    std::printf("viewer, last thumb  %lld ms (%.2f ms each)\n", qlonglong(viewer),
                double(viewer) / count);
    std::printf("ratio               %.2f (aim: 1.5 or less)\n", double(viewer) / double(std::max<qint64>(1, best)));
    return 0;
}
