// The camera page: the driver list filled on opening and a choice in it, the frame rate and
// its caption, the preview switches running their handlers once per real change.
#include "mainwindow/helpers/OptionsTestKit.h"

#include "controls/DMSlider.h"
#include "controls/my_Combo.h"
#include "mainwindow/options/CameraPage.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

// Each test builds its own page over a freshly loaded options model; Rig adds hooks that record
// what the page asks of the capture side.
class TestCameraPage : public QObject {
    Q_OBJECT

    struct Rig {
        // Declared first, so the program state and model are loaded before the page is built, and
        // destroyed only after the page.
        OptionsFixture fx;
        QStringList calls;
        std::unique_ptr<CameraPage> page;
        Rig()
        {
            CameraPageHooks h;
            // Adds two drivers to the model's list and records "fill", so a test can count how
            // often the page asks for the list.
            h.fillDriverList = [this] {
                calls << QStringLiteral("fill");
                OptionControl &list = fx.c(QStringLiteral("cbDriver"));
                list.addItem(QStringLiteral("Camera A"));
                list.addItem(QStringLiteral("Camera B"));
            };
            // The page is told the second driver is current, so after filling it should select
            // "Camera B".
            h.currentDriverIndex = [] { return 1; };
            h.cbDriver_Click = [this](int i) { calls << QStringLiteral("driver %1").arg(i); };
            h.chkPreview_Click = [this](int v) { calls << QStringLiteral("preview %1").arg(v); };
            h.setPreviewRate = [this](int r) { calls << QStringLiteral("rate %1").arg(r); };
            page = std::make_unique<CameraPage>(settings().model(), h);
            // A fixed size and show give the children geometry and visibility, which the findChild
            // and grab checks need.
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
        // Set after the page was built and padded with spaces; the title must follow it, trimmed
        // to "Kamera".
        rig.fx.c(QStringLiteral("Frame_Cam")).setCaption(QStringLiteral(" Kamera "));
        QCOMPARE(box->title(), QStringLiteral("Kamera"));
    }

    // A restyled skin in the program folder reaches the page's slider knob and drop-down
    // button: the page shows its pictures, not the built-in ones.
    void restyledSkinReachesThePage()
    {
        // A plain fixture without hooks: this test needs only the page's look.
        OptionsFixture fx;
        const QString bitmaps = app().AppPath + QStringLiteral("/Bitmaps");
        QVERIFY(QDir().mkpath(bitmaps));
        QImage knob(9, 21, QImage::Format_RGB32);
        knob.fill(QColor(255, 0, 0));
        // The pictures are saved before the page is built, so the page finds them when it sets
        // itself up.
        QVERIFY(knob.save(bitmaps + QStringLiteral("/slider_knob.png")));
        QImage drop(17, 17, QImage::Format_RGB32);
        drop.fill(QColor(0, 200, 0));
        QVERIFY(drop.save(bitmaps + QStringLiteral("/combo_drop.png")));
        CameraPage page(settings().model(), CameraPageHooks{});
        page.resize(636, 262);
        page.show();
        auto *rate = page.findChild<DMSlider *>(QStringLiteral("Slider_Framerate"));
        QVERIFY(rate && rate->isVisible());
        // (4, 10) is the middle of the 9 by 21 knob picture.
        QCOMPARE(rate->HPicture().pixelColor(4, 10), QColor(255, 0, 0));
        // At value 0 the knob sits at the slider's left edge, so x 4 at mid-height falls on it in
        // the grabbed image.
        rate->setValue(0);
        const QImage slider = rate->grab().toImage();
        QCOMPARE(slider.pixelColor(4, slider.height() / 2), QColor(255, 0, 0));
        auto *drivers = page.findChild<my_Combo *>(QStringLiteral("cbDriver"));
        QVERIFY(drivers);
        const QImage button = drivers->dropButton()->grab().toImage();
        QCOMPARE(button.pixelColor(button.width() / 2, button.height() / 2), QColor(0, 200, 0));
    }

    void openingFillsAndSelects()
    {
        Rig rig;
        // Emptied so the first opening has to fill the list.
        rig.fx.c(QStringLiteral("cbDriver")).clear();
        rig.page->pageShown();
        // A second opening must not call the fill hook again, as the count of one checks.
        rig.page->pageShown();
        QCOMPARE(rig.calls.count(QStringLiteral("fill")), 1);
        QCOMPARE(rig.fx.c(QStringLiteral("cbDriver")).listIndex(), 1);
        // The caption reads the frame rate from the stored settings.
        QCOMPARE(rig.page->value_framerate()->text(), QStringLiteral("Framerate 5"));
    }

    // Without a capture device the list holds the notice alone, the control has no driver:
    // the page keeps showing the notice and changes no setting.
    void withoutACameraTheNoticeStays()
    {
        OptionsFixture fx;
        const QString notice = settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler2"));
        QVERIFY(!notice.isEmpty());
        CameraPageHooks h;
        // Lists only the notice at index 0, as a machine without a capture device leaves it.
        h.fillDriverList = [notice] {
            OptionControl &list = settings().model().c(QStringLiteral("cbDriver"));
            list.addItem(notice);
            list.setListIndex(0);
        };
        // -1 tells the page there is no current driver.
        h.currentDriverIndex = [] { return -1; };
        // As the first run leaves it: the start screen listed the notice before the save.
        h.fillDriverList();
        // Filled and saved before the page exists, so the stored driver index is the notice's.
        SaveSettings(true);
        CameraPage page(settings().model(), h);
        page.resize(636, 262);
        page.show();
        settings().model().c(QStringLiteral("cbDriver")).clear();
        // Cleared so only the page's own openings and the check below can add rows or prompts.
        app().scriptedPrompts().asked.clear();
        page.pageShown();
        page.pageShown();
        auto *combo = page.findChild<my_Combo *>(QStringLiteral("cbDriver"));
        QCOMPARE(combo->Text(), notice);
        // The index equals the saved one, so the check that follows finds no change and asks
        // nothing.
        QCOMPARE(fx.c(QStringLiteral("cbDriver")).listIndex(), settings().mirror.CamDriverIndex);
        CheckSettingsChanged();
        QCOMPARE(app().scriptedPrompts().asked, QStringList());
    }

    void choosingADriver()
    {
        Rig rig;
        rig.fx.c(QStringLiteral("cbDriver")).clear();
        rig.page->pageShown();
        auto *combo = rig.page->findChild<my_Combo *>(QStringLiteral("cbDriver"));
        QCOMPARE(combo->ListCount(), 2);
        // Opening the list with its button, then clicking the first row's centre, goes the way a
        // user does.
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
        // Through the model, not the widget: the page must pass the change on to its rate handler
        // and caption.
        rig.fx.c(QStringLiteral("Slider_Framerate")).setValue(3);
        QCOMPARE(rig.calls.last(), QStringLiteral("rate 3"));
        QCOMPARE(rig.page->value_framerate()->text(), QStringLiteral("Framerate 3"));
        // Setting 0 adds no new rate call, and the caption stays at 3.
        rig.fx.c(QStringLiteral("Slider_Framerate")).setValue(0);
        QCOMPARE(rig.calls.last(), QStringLiteral("rate 3"));
        QCOMPARE(rig.page->value_framerate()->text(), QStringLiteral("Framerate 3"));
        auto *slider = rig.page->findChild<DMSlider *>(QStringLiteral("Slider_Framerate"));
        // While the knob is held the caption turns orange; the release afterwards leaves no button
        // held down.
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(rig.page->value_framerate()->styleSheet().contains(QStringLiteral("#FF8000")));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(5, 5));
    }

    void previewHandlerOncePerChange()
    {
        Rig rig;
        OptionControl &preview = rig.fx.c(QStringLiteral("chkPreview"));
        const int before = preview.intValue();
        // Setting the value it already has must not run the handler.
        preview.setValue(before);  // no change, no run
        preview.setValue(1 - before);
        // Exactly one entry: Rig records nothing at construction, and only the real flip runs the
        // handler.
        QCOMPARE(rig.calls, QStringList{QStringLiteral("preview %1").arg(1 - before)});
    }
};

// Creates the application the widgets need and runs each private slot as a test.
QTEST_MAIN(TestCameraPage)
#include "tst_camerapage.moc"
