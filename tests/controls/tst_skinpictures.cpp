// Every skin picture the code names must be in data/Bitmaps at the size the windows are laid
// out for, with exact key colours and masks where the controls rely on them.

#include "controls/SkinCatalog.h"
#include "controls/SkinPictures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString bitmapPath(std::string_view name)
{
    // fromLatin1 takes the length from the view because a string_view need not end in a zero byte.
    return QStringLiteral(J9_SOURCE_DIR "/data/Bitmaps/") + QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QImage load(std::string_view name)
{
    // Converting to RGB32 makes every pixel opaque, so pixelColor can be compared exactly with the
    // opaque Key and the pure mask colours below.
    return QImage(bitmapPath(name)).convertToFormat(QImage::Format_RGB32);
}

// The colour the skin pictures use for pixels that are cut out of a window.
const QColor Key(255, 0, 255);

} // namespace

class TestSkinPictures : public QObject {
    Q_OBJECT
private slots:
    void everyPictureExistsAtItsSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        // Each catalogue entry becomes one row named after its file, carrying the width and height
        // the windows are laid out for.
        auto add = [](const auto &table) {
            for (const skin::PictureEntry &e : table)
                QTest::newRow(e.fileName.data()) << QString::fromLatin1(e.fileName.data(), qsizetype(e.fileName.size()))
                                                 << QSize(e.width, e.height);
        };
        add(skin::MainWindowPictures);
        add(skin::ExactPictures);
        add(skin::IllustrationPictures);
    }
    void everyPictureExistsAtItsSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        // Loaded without conversion, since only a successful decode and the size are checked.
        const QImage img(QStringLiteral(J9_SOURCE_DIR "/data/Bitmaps/") + name);
        QVERIFY2(!img.isNull(), qPrintable(name));
        QCOMPARE(img.size(), size);
    }

    void namesUsedByTheControlsAreInTheCatalogue()
    {
        // Single names and the strip tables are gathered into one list so each name is checked the
        // same way.
        std::vector<std::string_view> used{skin::FrameTop, skin::FrameLeft, skin::FrameRight, skin::FrameBottom, skin::SliderKnob};
        used.insert(used.end(), skin::CaptionStrips.begin(), skin::CaptionStrips.end());
        used.insert(used.end(), skin::DropButton.begin(), skin::DropButton.end());
        for (std::string_view name : used) {
            bool found = false;
            // A linear scan over the exact catalogue; found stays true once any entry matches.
            for (const auto &e : skin::ExactPictures)
                found |= e.fileName == name;
            QVERIFY2(found, name.data());
            // Being catalogued is not enough: the file must also exist on disk.
            QVERIFY(QFile::exists(bitmapPath(name)));
        }
    }

    void frameTopHasKeyedCorners()
    {
        const QImage top = load(skin::FrameTop);
        // Key pixels at each end of rows 0, 1 and 2; for a 100-pixel-wide picture, row 0 would be
        // key at x 0 to 2 and 97 to 99.
        const int cut[] = {3, 2, 1};
        for (int y = 0; y < 3; ++y) {
            for (int i = 0; i < cut[y]; ++i) {
                QCOMPARE(top.pixelColor(i, y), Key);
                QCOMPARE(top.pixelColor(top.width() - 1 - i, y), Key);
            }
            // The first pixel after the cut must not be key, so a cut wider than listed fails.
            QVERIFY(top.pixelColor(cut[y], y) != Key);
        }
        // Rows 3 to 5 carry no key anywhere, so below the cut corners the frame's top stays solid
        // across its width.
        for (int y = 3; y < 6; ++y)
            for (int x = 0; x < top.width(); ++x)
                QVERIFY(top.pixelColor(x, y) != Key);
    }

    // The windows draw every caption in the chosen language, so the places where a caption
    // goes must be plain in the pictures: a word drawn into one would show under every
    // translation. A plain place varies only by JPEG noise; letters make strong edges.
    void captionPlacesCarryNoWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // The same handle strip is checked in both looks of the camera and options pictures.
        const QRect handle(12, 8, 128, 11);
        for (const char *name : {"Camera_dunkel.jpg", "Camera_hell.jpg"})
            QTest::newRow(name) << name << handle;
        for (const char *name : {"Options_dunkel.jpg", "Options_hell.jpg"})
            QTest::newRow(name) << name << handle;
        for (const char *name : {"btn_user_log.jpg", "btn_user_log_hell.jpg", "btn_user_log_getr.jpg"})
            QTest::newRow(name) << name << QRect(8, 7, 49, 12);
        for (const char *name : {"wizard.jpg", "wizard_hell.jpg", "wizard_gedr.jpg"})
            QTest::newRow(name) << name << QRect(34, 8, 46, 15);
        // Builds names for five menu pictures, each in two looks, e.g. "menue0dunkel.jpg".
        for (int i = 0; i < 5; ++i) {
            for (const char *look : {"dunkel", "hell"}) {
                const QByteArray name = "menue" + QByteArray::number(i) + look + ".jpg";
                QTest::newRow(name.constData()) << QString::fromLatin1(name) << QRect(8, 66, 92, 20);
            }
        }
        QTest::newRow("Camera.jpg monitor heading") << "Camera.jpg" << QRect(40, 45, 120, 12);
        QTest::newRow("Camera.jpg viewers heading") << "Camera.jpg" << QRect(404, 50, 120, 12);
        QTest::newRow("Camera.jpg knob captions") << "Camera.jpg" << QRect(490, 442, 150, 10);
        QTest::newRow("info.jpg tag line") << "info.jpg" << QRect(100, 152, 120, 14);
    }
    void captionPlacesCarryNoWords()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        const QImage img = QImage(QStringLiteral(J9_SOURCE_DIR "/data/Bitmaps/") + name).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!img.isNull(), qPrintable(name));
        // Brightness is the sum of the three channels, from 0 to 765; darkest starts at the top of
        // that range so the first pixel sets both bounds.
        int darkest = 255 * 3, brightest = 0;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                const int sum = c.red() + c.green() + c.blue();
                darkest = qMin(darkest, sum);
                brightest = qMax(brightest, sum);
            }
        }
        // A spread of 60 or more across the place counts as drawn letters; e.g. a darkest sum of
        // 300 and a brightest of 370 gives 70 and fails.
        QVERIFY2(brightest - darkest < 60, qPrintable(QStringLiteral("%1: brightness spread %2").arg(name).arg(brightest - darkest)));
    }

    void dialogButtonsHaveKeyedOuterLine()
    {
        for (const char *name : {"dlg_button.png", "dlg_button_hell.png", "dlg_button_gedr.png", "dlg_button_disabled.png"}) {
            const QImage b = load(name);
            for (int x = 0; x < b.width(); ++x) {
                // The whole top and bottom rows must be key while the centre must not be, so a
                // picture that is key all over still fails.
                QCOMPARE(b.pixelColor(x, 0), Key);
                QCOMPARE(b.pixelColor(x, b.height() - 1), Key);
            }
            QVERIFY(b.pixelColor(b.width() / 2, b.height() / 2) != Key);
        }
    }

    void masksArePureRedOutside()
    {
        for (const char *name : {"button_play_mask.png", "button_stop_mask.png", "wizard_mask.png"}) {
            const QImage m = load(name);
            // Opposite corners must be pure red, the colour that marks the outside in these masks.
            QCOMPARE(m.pixelColor(0, 0), QColor(255, 0, 0));
            QCOMPARE(m.pixelColor(m.width() - 1, m.height() - 1), QColor(255, 0, 0));
            QVERIFY(m.pixelColor(m.height() / 2, m.height() / 2) != QColor(255, 0, 0));
        }
    }

    void popupIsKeyedByItsCorner()
    {
        const QImage p = load("popup.png");
        QCOMPARE(p.pixelColor(0, 0), Key);
        QVERIFY(p.pixelColor(p.width() / 2, p.height() / 2) != Key);
    }

    void sliderHandleAndMaskAgree()
    {
        const QImage h = load("slider_handle.png");
        const QImage m = load("slider_handle_mask.png");
        // Wherever the mask is white, the handle picture must be black at the same pixel.
        for (int y = 0; y < h.height(); ++y)
            for (int x = 0; x < h.width(); ++x)
                if (m.pixelColor(x, y) == QColor(Qt::white))
                    QCOMPARE(h.pixelColor(x, y), QColor(Qt::black));
    }

    // A picture is decoded once and handed out again; a skin picture that the user replaces
    // while the program runs shows as the new one, and one removed gives the built-in copy
    // (none for this picture).
    void replacedSkinPictureShowsAtOnce()
    {
        QTemporaryDir skin;
        const QString path = skin.filePath(QStringLiteral("dlg_button.png"));
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(path));
        // Loading twice in a row must give the same picture, the second time from the copy already
        // decoded.
        QCOMPARE(loadSkinPicture("dlg_button.png", skin.path()).pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(loadSkinPicture("dlg_button.png", skin.path()).pixelColor(5, 5), QColor(Qt::red));
        // The replacement is one pixel wider, so the size check shows the file was read again
        // rather than served from the earlier copy.
        QImage green(41, 20, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(path));
        const QImage again = loadSkinPicture("dlg_button.png", skin.path());
        QCOMPARE(again.size(), QSize(41, 20));
        QCOMPARE(again.pixelColor(5, 5), QColor(Qt::green));
        QVERIFY(QFile::remove(path));
        // With the file gone, the result must match what loading without a skin folder gives.
        QCOMPARE(loadSkinPicture("dlg_button.png", skin.path()).size(), loadSkinPicture("dlg_button.png").size());
    }

    // The skin's JPEG pictures read the same pixels as Qt's own reader gives them.
    void jpegPicturesReadAsQtReadsThem()
    {
        const QDir bitmaps(QStringLiteral(J9_SOURCE_DIR "/data/Bitmaps"));
        const QStringList names = bitmaps.entryList({QStringLiteral("*.jpg")}, QDir::Files);
        // Requiring more than ten files keeps the loop from passing on an empty or wrong folder.
        QVERIFY(names.size() > 10);
        for (const QString &name : names) {
            const QImage ours = readPictureFile(bitmaps.filePath(name));
            const QImage qts = QImage(bitmaps.filePath(name)).convertToFormat(QImage::Format_RGB32);
            QVERIFY2(!ours.isNull(), qPrintable(name));
            QCOMPARE(ours.format(), QImage::Format_RGB32);
            // Pixel-for-pixel equality, with no tolerance.
            QVERIFY2(ours == qts, qPrintable(name));
        }
    }

    // A skin picture is read by the format its name gives; one whose contents are another
    // format (a JPEG saved under a ".png" name, a PNG under ".jpg" or ".bmp") still loads.
    void pictureReadByItsContentsWhenTheNameMisleads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png as png") << QStringLiteral("popup.png") << QByteArray("PNG");
        QTest::newRow("jpeg as png") << QStringLiteral("popup.png") << QByteArray("JPG");
        QTest::newRow("png as jpg") << QStringLiteral("info.jpg") << QByteArray("PNG");
        QTest::newRow("png as bmp") << QStringLiteral("mask.bmp") << QByteArray("PNG");
        QTest::newRow("bmp as bmp") << QStringLiteral("mask.bmp") << QByteArray("BMP");
    }
    void pictureReadByItsContentsWhenTheNameMisleads()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir skin;
        const QString path = skin.filePath(name);
        QImage blue(48, 24, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        // The file is written in the format of the row, whatever its name's extension says.
        QVERIFY(blue.save(path, format.constData()));
        const QImage read = readPictureFile(path);
        QCOMPARE(read.size(), QSize(48, 24));
        // JPEG rows are lossy, so blue need only be within 8 of 255 and red below 8.
        QVERIFY(qAbs(read.pixelColor(10, 10).blue() - 255) < 8 && read.pixelColor(10, 10).red() < 8);
    }
};

QTEST_MAIN(TestSkinPictures)
#include "tst_skinpictures.moc"
