// Dragging the borderless window pauses the capture preview and gives it back, with the
// stored frame rate, once the drag is over; a preview that was off stays off.
#include "mainwindow/helpers/MainTestKit.h"

#include <QMouseEvent>
#include <QTest>

class TestWindowDrag : public QObject {
    Q_OBJECT
private slots:
    void previewPausesDuringTheDrag_data()
    {
        QTest::addColumn<bool>("previewOn");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void previewPausesDuringTheDrag()
    {
        QFETCH(bool, previewOn);
        MainFixture f;
        MainHooks h = f.recordingHooks();
        h.capturePreviewOn = [previewOn] { return previewOn; };
        h.setPreviewRate = [&f](int rate) { f.calls << QStringLiteral("rate %1").arg(rate); };
        h.startValues = [] {
            StartValues v;
            v.Framerate = 7;
            return v;
        };
        MainWindow &w = f.loaded(h);
        f.calls.clear();
        bool draggingSeen = false;
        w.hooks().setCapturePreview = [&](bool on) {
            f.calls << QStringLiteral("preview %1").arg(on);
            // The pause comes first, while the drag is on.
            if (!on && f.calls.size() == 1)
                draggingSeen = app().flags.WindowDragging;
        };
        // Without a window system that can move windows the drag ends at once.
        w.beginWindowDrag();
        w.endWindowDrag();
        QVERIFY(draggingSeen);
        QCOMPARE(f.calls, (QStringList{QStringLiteral("preview 0"), QStringLiteral("preview %1").arg(previewOn),
                                       QStringLiteral("rate 7")}));
        QVERIFY(!app().flags.WindowDragging);
    }

    // Any mouse button pressed on the window's background drags the window, which follows the
    // pointer where the window system cannot move it, until the button is up.
    void anyButtonDrags_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void anyButtonDrags()
    {
        QFETCH(Qt::MouseButton, button);
        MainFixture f;
        MainWindow &w = f.loaded();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QPoint background(w.width() / 2, w.height() - 4);
        QCOMPARE(w.childAt(background), nullptr);
        QTest::mousePress(&w, button, {}, background);
        QVERIFY(app().flags.WindowDragging);
        const QPoint before = w.pos();
        QMouseEvent move(QEvent::MouseMove, QPointF(background + QPoint(30, 20)), QPointF(w.mapToGlobal(background + QPoint(30, 20))),
                         Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
        // The window system moves the window on a left drag; the others the window follows itself.
        if (button != Qt::LeftButton)
            QCOMPARE(w.pos(), before + QPoint(30, 20));
        QTest::mouseRelease(&w, button, {}, background);
        QVERIFY(!app().flags.WindowDragging);
    }
};

QTEST_MAIN(TestWindowDrag)
#include "tst_windowdrag.moc"
