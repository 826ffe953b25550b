// The camera page: the driver list filled on opening and a choice in it, the frame rate and
// its caption, the preview switches running their handlers once per real change.
#include "mainwindow/helpers/OptionsTestKit.h"

#include "controls/DMSlider.h"
#include "controls/my_Combo.h"
#include "mainwindow/options/CameraPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

class TestCameraPage : public QObject {
    Q_OBJECT

    struct Rig {
        OptionsFixture fx;
        QStringList calls;
        std::unique_ptr<CameraPage> page;
        Rig()
        {
            CameraPageHooks h;
            h.fillDriverList = [this] {
                calls << QStringLiteral("fill");
                OptionControl &list = fx.c(QStringLiteral("cbDriver"));
                list.addItem(QStringLiteral("Camera A"));
                list.addItem(QStringLiteral("Camera B"));
            };
            h.currentDriverIndex = [] { return 1; };
            h.cbDriver_Click = [this](int i) { calls << QStringLiteral("driver %1").arg(i); };
            h.chkPreview_Click = [this](int v) { calls << QStringLiteral("preview %1").arg(v); };
            h.setPreviewRate = [this](int r) { calls << QStringLiteral("rate %1").arg(r); };
            page = std::make_unique<CameraPage>(settings().model(), h);
            page->resize(636, 262);
            page->show();
        }
    };

private slots:
    // The page's box shows the camera frame's caption of the language file, padded or not,
    // also when the language is loaded after the page was built.
    void boxCarriesTheFrameCaption()
    {
        Rig rig;
        auto *box = rig.page->findChild<QGroupBox *>(QStringLiteral("Frame_Cam_box"));
        QVERIFY(box);
        rig.fx.c(QStringLiteral("Frame_Cam")).setCaption(QStringLiteral(" Kamera "));
        QCOMPARE(box->title(), QStringLiteral("Kamera"));
    }

    void openingFillsAndSelects()
    {
        Rig rig;
        rig.fx.c(QStringLiteral("cbDriver")).clear();
        rig.page->pageShown();
        rig.page->pageShown();
        QCOMPARE(rig.calls.count(QStringLiteral("fill")), 1);
        QCOMPARE(rig.fx.c(QStringLiteral("cbDriver")).listIndex(), 1);
        QCOMPARE(rig.page->value_framerate()->text(), QStringLiteral("Framerate 5"));
    }

    void choosingADriver()
    {
        Rig rig;
        rig.fx.c(QStringLiteral("cbDriver")).clear();
        rig.page->pageShown();
        auto *combo = rig.page->findChild<my_Combo *>(QStringLiteral("cbDriver"));
        QCOMPARE(combo->ListCount(), 2);
        QTest::mouseClick(combo->dropButton(), Qt::LeftButton);
        QVERIFY(combo->isListOpen());
        QListWidget *list = combo->listBox();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(rig.calls.last(), QStringLiteral("driver 0"));
        QCOMPARE(rig.fx.c(QStringLiteral("cbDriver")).listIndex(), 0);
        QCOMPARE(rig.fx.c(QStringLiteral("cbDriver")).text(), QStringLiteral("Camera A"));
    }

    void frameRate()
    {
        Rig rig;
        rig.page->pageShown();
        rig.fx.c(QStringLiteral("Slider_Framerate")).setValue(3);
        QCOMPARE(rig.calls.last(), QStringLiteral("rate 3"));
        QCOMPARE(rig.page->value_framerate()->text(), QStringLiteral("Framerate 3"));
        rig.fx.c(QStringLiteral("Slider_Framerate")).setValue(0);
        QCOMPARE(rig.calls.last(), QStringLiteral("rate 3"));
        QCOMPARE(rig.page->value_framerate()->text(), QStringLiteral("Framerate 3"));
        auto *slider = rig.page->findChild<DMSlider *>(QStringLiteral("Slider_Framerate"));
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(rig.page->value_framerate()->styleSheet().contains(QStringLiteral("#FF8000")));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(5, 5));
    }

    void previewHandlerOncePerChange()
    {
        Rig rig;
        OptionControl &preview = rig.fx.c(QStringLiteral("chkPreview"));
        const int before = preview.intValue();
        preview.setValue(before);  // no change, no run
        preview.setValue(1 - before);
        QCOMPARE(rig.calls, QStringList{QStringLiteral("preview %1").arg(1 - before)});
    }
};

QTEST_MAIN(TestCameraPage)
#include "tst_camerapage.moc"
