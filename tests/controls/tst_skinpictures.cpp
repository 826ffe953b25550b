// Every skin picture the code names must be in data/Bitmaps at the size the windows are laid
// out for, with exact key colours and masks where the controls rely on them.

#include "controls/SkinCatalog.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace {

QString bitmapPath(std::string_view name)
{
    return QStringLiteral(J9_SOURCE_DIR "/data/Bitmaps/") + QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QImage load(std::string_view name)
{
    return QImage(bitmapPath(name)).convertToFormat(QImage::Format_RGB32);
}

const QColor Key(255, 0, 255);

} // namespace

class TestSkinPictures : public QObject {
    Q_OBJECT
private slots:
    void everyPictureExistsAtItsSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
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
        const QImage img(QStringLiteral(J9_SOURCE_DIR "/data/Bitmaps/") + name);
        QVERIFY2(!img.isNull(), qPrintable(name));
        QCOMPARE(img.size(), size);
    }

    void namesUsedByTheControlsAreInTheCatalogue()
    {
        std::vector<std::string_view> used{skin::FrameTop, skin::FrameLeft, skin::FrameRight, skin::FrameBottom, skin::SliderKnob};
        used.insert(used.end(), skin::CaptionStrips.begin(), skin::CaptionStrips.end());
        used.insert(used.end(), skin::DropButton.begin(), skin::DropButton.end());
        for (std::string_view name : used) {
            bool found = false;
            for (const auto &e : skin::ExactPictures)
                found |= e.fileName == name;
            QVERIFY2(found, name.data());
            QVERIFY(QFile::exists(bitmapPath(name)));
        }
    }

    void frameTopHasKeyedCorners()
    {
        const QImage top = load(skin::FrameTop);
        const int cut[] = {3, 2, 1};
        for (int y = 0; y < 3; ++y) {
            for (int i = 0; i < cut[y]; ++i) {
                QCOMPARE(top.pixelColor(i, y), Key);
                QCOMPARE(top.pixelColor(top.width() - 1 - i, y), Key);
            }
            QVERIFY(top.pixelColor(cut[y], y) != Key);
        }
        for (int y = 3; y < 6; ++y)
            for (int x = 0; x < top.width(); ++x)
                QVERIFY(top.pixelColor(x, y) != Key);
    }

    void dialogButtonsHaveKeyedOuterLine()
    {
        for (const char *name : {"dlg_button.png", "dlg_button_hell.png", "dlg_button_gedr.png", "dlg_button_disabled.png"}) {
            const QImage b = load(name);
            for (int x = 0; x < b.width(); ++x) {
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
        for (int y = 0; y < h.height(); ++y)
            for (int x = 0; x < h.width(); ++x)
                if (m.pixelColor(x, y) == QColor(Qt::white))
                    QCOMPARE(h.pixelColor(x, y), QColor(Qt::black));
    }
};

QTEST_MAIN(TestSkinPictures)
#include "tst_skinpictures.moc"
