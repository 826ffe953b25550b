// Serves one fixed JPEG as the picture answer on 127.0.0.1 so that an HTTP load generator can
// measure how many pictures per second the server hands out. Not a test: run it through
// tools/bench-server.sh, which also runs nginx on the same picture for comparison.
//
//   bench_server [--port N] [--jpeg-in FILE] [--jpeg-out FILE] [--seconds S]
//
// Prints "port N" once listening; runs until S seconds have passed (0: until SIGINT/SIGTERM).

#include "bench/BenchPicture.h"
#include "common/AppState.h"
#include "server/FrameSource.h"
#include "server/PictureServer.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <csignal>
#include <cstdio>

using BenchPicture::FixedSource;
using BenchPicture::fixedJpeg;

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication appCore(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("port"), QStringLiteral("port (0: any free)"), QStringLiteral("N"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("jpeg-in"), QStringLiteral("serve this JPEG instead of the built-in one"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("jpeg-out"), QStringLiteral("also write the JPEG here"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("run time (0: until a signal)"), QStringLiteral("S"), QStringLiteral("0")});
    parser.process(appCore);

    QByteArray jpeg = fixedJpeg();
    if (parser.isSet(QStringLiteral("jpeg-in"))) {
        QFile in(parser.value(QStringLiteral("jpeg-in")));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(in.fileName()));
            return 1;
        }
        jpeg = in.readAll();
    }
    if (parser.isSet(QStringLiteral("jpeg-out"))) {
        QFile out(parser.value(QStringLiteral("jpeg-out")));
        if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }

    app().flags.ServerRunning = true;
    FixedSource source(jpeg);
    PictureServer server;
    ServerSettings settings;
    settings.PicBufferCount = 0;  // one slot: every request gets the stored picture
    server.setSettings(settings);
    server.setFrameSource(&source);
    server.capture().FillPictureBuffer();
    if (!server.listener().listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(parser.value(QStringLiteral("port")).toUInt()))) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.listener().errorString()));
        return 1;
    }
    std::printf("port %u\njpeg %lld bytes\n", server.listener().serverPort(), qint64(jpeg.size()));
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, [] {
        if (g_stop)
            QCoreApplication::quit();
    });
    stopCheck.start(100);
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &appCore, &QCoreApplication::quit);
    return appCore.exec();
}
