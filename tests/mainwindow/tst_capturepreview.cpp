// The live preview in the main window takes frames only while somebody can see them: not while
// the window is minimised or sits in the tray, again as soon as it is shown.
#include "helpers/MainTestKit.h"
#include "mainwindow/CapturePreview.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "platform/capture/TestPatternDevice.h"

#include <QSignalSpy>
#include <QTest>

using namespace j9cap;

namespace {
std::unique_ptr<DeviceCaptureControl> testPatternControl()
{
    TestPatternConfig config;
    config.mode = TestPatternMode::Moving;
    config.width = 32;
    config.height = 24;
    std::vector<std::unique_ptr<CaptureDevice>> devices;
    devices.push_back(std::make_unique<TestPatternDevice>(config));
    auto control = std::make_unique<DeviceCaptureControl>(std::move(devices));
    control->setDriverIndex(0);
    control->setPreviewRate(50);
    return control;
}
} // namespace

class TestCapturePreview : public QObject {
    Q_OBJECT
private slots:
    void noFramesWhileNotSeen_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("to the tray") << true;
        QTest::newRow("minimised, no tray") << false;
    }
    void noFramesWhileNotSeen()
    {
        QFETCH(bool, tray);
        MainFixture f(tray);
        auto control = testPatternControl();
        MainWindow &w = f.loaded();
        auto *preview = new CapturePreview(*control);
        w.setCaptureWidget(preview);
        control->setPreview(true);
        QSignalSpy frames(control.get(), &CaptureControl::previewFrame);
        // Not shown yet: nothing to take.
        QTest::qWait(150);
        QCOMPARE(frames.count(), 0);

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(frames.wait(5000));
        QTRY_VERIFY(!preview->picture().isNull());

        w.btn_mini_Click();
        QCOMPARE(w.isVisible(), !tray);
        QTRY_VERIFY(!control->previewWatched());
        QVERIFY(control->preview());  // still on: it only waits to be seen
        frames.clear();
        QTest::qWait(250);
        QCOMPARE(frames.count(), 0);

        if (tray) {
            w.Tray1_RestoreClick();
        } else {
            w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
            w.showNormal();
        }
        QVERIFY(w.isVisible());
        QTRY_VERIFY(control->previewWatched());
        QVERIFY(frames.wait(5000));

        // A preview switched off stays off when the window comes back.
        control->setPreview(false);
        w.hide();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        frames.clear();
        QTest::qWait(150);
        QCOMPARE(frames.count(), 0);
    }

    // The camera view itself hidden inside a visible window takes no frames either.
    void hiddenViewTakesNoFrames()
    {
        MainFixture f;
        auto control = testPatternControl();
        MainWindow &w = f.loaded();
        auto *preview = new CapturePreview(*control);
        w.setCaptureWidget(preview);
        control->setPreview(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(control->previewWatched());
        control->setVisible(false);
        QVERIFY(!preview->isVisible());
        QVERIFY(!control->previewWatched());
        control->setVisible(true);
        QVERIFY(control->previewWatched());
    }
};

QTEST_MAIN(TestCapturePreview)
#include "tst_capturepreview.moc"
