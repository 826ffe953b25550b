// Draws every skin picture of controls/SkinCatalog.h into the given folder (data/Bitmaps).
// The output depends only on this source, Qt and the Liberation fonts, so it is reproducible.

#include "SkinArt.h"
#include "controls/SkinCatalog.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

namespace {

QImage draw(const skin::PictureEntry &e)
{
    // Asks each group in turn and takes the first non-null image, so a name claimed by two groups
    // goes to the earlier one. A null result means no group draws that name.
    for (auto fn : {mainWindowArt, buttonArt, controlArt, noticeArt}) {
        QImage img = fn(e.fileName, e.width, e.height);
        if (!img.isNull())
            return img;
    }
    return {};
}

bool save(const QImage &img, const QString &path)
{
    QImageWriter w(path);
    // QImageWriter picks the format from the extension; JPEG gets quality 93 and anything else
    // compression level 9.
    if (path.endsWith(QLatin1String(".jpg")))
        w.setQuality(93);
    else
        w.setCompression(9);
    // Only the picking pointer needs transparency; everything else is opaque 24-bit art.
    return w.write(img.hasAlphaChannel() ? img : img.convertToFormat(QImage::Format_RGB32));
}

int writeAll(const QDir &dir, const skin::PictureEntry *begin, const skin::PictureEntry *end)
{
    int failures = 0;
    for (auto e = begin; e != end; ++e) {
        const QString name = QString::fromLatin1(e->fileName.data(), int(e->fileName.size()));
        const QImage img = draw(*e);
        // A picture must match the catalog's size exactly. A missing picture or a wrong size is
        // reported and counted, and the loop goes on with the next entry.
        if (img.isNull() || img.size() != QSize(e->width, e->height)) {
            std::fprintf(stderr, "no art or wrong size for %s\n", qPrintable(name));
            ++failures;
            continue;
        }
        if (!save(img, dir.filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir.filePath(name)));
            ++failures;
        }
    }
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object comes first because fonts and text drawing need a GUI application.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <output folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder and any missing parents, and it also succeeds when the folder
    // already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    int failures = 0;
    failures += writeAll(dir, std::begin(skin::MainWindowPictures), std::end(skin::MainWindowPictures));
    failures += writeAll(dir, std::begin(skin::ExactPictures), std::end(skin::ExactPictures));
    failures += writeAll(dir, std::begin(skin::IllustrationPictures),
                         std::end(skin::IllustrationPictures));
    // Exit codes: 0 when every picture was written, 1 for any failure or an unusable folder, and 2
    // for wrong usage.
    return failures == 0 ? 0 : 1;
}
