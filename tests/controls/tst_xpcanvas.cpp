/*
 * Tests xp_canvas, a frame widget that sits over its host window, together with the pure geometry
 * in frame. That geometry decides which zone a point falls in and how a grip drag resizes the
 * host. The frame's effects show on the host: its mask after make_trans, its window state after a
 * caption double-click and its geometry after a grip drag. Keys the frame reports also travel on
 * to the host. Mouse input is sent through the helpers in MouseSend.h.
 */
#include "controls/FrameGeometry.h"
#include "controls/xp_canvas.h"
#include "helpers/MouseSend.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

namespace {
// A host window that keeps the keys reaching it.
class KeyHost : public QWidget {
public:
    // Key codes in the order the host received them.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { keys << e->key(); }
};
} // namespace

class TestXpCanvas : public QObject {
    Q_OBJECT
private slots:
    // The frame holds the host's focus but uses no key itself: it reports each key and the
    // key goes on to the host, as the keyboard delivers it to the focus widget.
    void keysGoOnToTheHost()
    {
        KeyHost host;
        host.resize(320, 240);
        auto *frame = new xp_canvas(&host);
        frame->setGeometry(host.rect());
        frame->setFocusPolicy(Qt::StrongFocus);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        frame->SetFocus();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        // The frame must hold focus before keys are sent, or keyClick on the focus widget would
        // deliver them elsewhere.
        QCOMPARE(host.focusWidget(), frame);
        QSignalSpy down(frame, &xp_canvas::KeyDown);
        QTest::keyClick(host.focusWidget(), Qt::Key_F1);
        QTest::keyClick(host.focusWidget(), Qt::Key_A);
        QCOMPARE(host.keys, (QList<int>{Qt::Key_F1, Qt::Key_A}));
        QCOMPARE(down.size(), 2);
        // Two keys give two reports, and the F1 report carries 112 as its first argument rather
        // than Qt's own key value.
        QCOMPARE(down.at(0).at(0).toInt(), 112);
    }

    void gripArithmetic_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QRect>("expected");
        // The host at 100, 100, 400 x 300; the grip dragged by +10, +20 pixels.
        QTest::newRow("left edge") << 0 << QRect(110, 100, 390, 300);
        QTest::newRow("right edge") << 1 << QRect(100, 100, 410, 300);
        QTest::newRow("top edge") << 2 << QRect(100, 120, 400, 280);
        QTest::newRow("bottom edge") << 3 << QRect(100, 100, 400, 320);
        QTest::newRow("bottom-right") << 4 << QRect(100, 100, 410, 320);
        QTest::newRow("bottom-left") << 5 << QRect(110, 100, 390, 320);
        QTest::newRow("top-right") << 6 << QRect(100, 120, 410, 280);
        QTest::newRow("top-left") << 7 << QRect(110, 120, 390, 280);
    }
    void gripArithmetic()
    {
        QFETCH(int, code);
        QFETCH(QRect, expected);
        // Pressed at (50, 50) and now at (60, 70), the grip has moved +10, +20; e.g. for the left
        // edge x goes from 100 to 110 and width from 400 to 390.
        const QRect g = frame::ResizeParentByGrip(QRect(100, 100, 400, 300), QPoint(50, 50),
                                                  QPoint(60, 70), code, QSize(80, 40));
        QCOMPARE(g, expected);
    }

    void gripKeepsMinimumAndOppositeEdge()
    {
        // Dragging the top-left corner far past the bottom-right one.
        const QRect g = frame::ResizeParentByGrip(QRect(100, 100, 400, 300), QPoint(0, 0),
                                                  QPoint(1000, 1000), 7, QSize(80, 40));
        // The size stops at the minimum 80 × 40 while the right and bottom edges stay at 500 and
        // 400, so the top-left becomes 500 − 80 = 420 and 400 − 40 = 360.
        QCOMPARE(g, QRect(420, 360, 80, 40));
        const QRect h = frame::ResizeParentByGrip(QRect(100, 100, 400, 300), QPoint(0, 0),
                                                  QPoint(-1000, -1000), 4, QSize(80, 40));
        // Dragging the bottom-right far back also stops at the minimum, with the top-left corner
        // kept at 100, 100.
        QCOMPARE(h, QRect(100, 100, 80, 40));
    }

    void zones_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("zone");
        // A 200 x 100 frame.
        QTest::newRow("top-left grip") << QPoint(3, 3) << int(frame::TopLeft);
        QTest::newRow("top edge grip") << QPoint(100, 8) << int(frame::TopEdge);
        QTest::newRow("top-right grip") << QPoint(195, 2) << int(frame::TopRight);
        QTest::newRow("caption bar below the grips") << QPoint(100, 20) << int(frame::CaptionBar);
        QTest::newRow("left border") << QPoint(2, 50) << int(frame::LeftEdge);
        QTest::newRow("right border") << QPoint(197, 50) << int(frame::RightEdge);
        QTest::newRow("bottom border") << QPoint(100, 97) << int(frame::BottomEdge);
        QTest::newRow("bottom-left grip") << QPoint(4, 96) << int(frame::BottomLeft);
        QTest::newRow("bottom-right grip") << QPoint(195, 99) << int(frame::BottomRight);
        // Well below the caption bar and away from all borders.
        QTest::newRow("inner area") << QPoint(100, 60) << int(frame::Inner);
    }
    void zones()
    {
        QFETCH(QPoint, point);
        QFETCH(int, zone);
        QCOMPARE(int(frame::zoneAt(point, QSize(200, 100))), zone);
    }

    void captionTextLiesInFrontOfTheGrips()
    {
        // Point (20, 8) would be the top edge grip on its own, but a caption text rectangle
        // covering it makes it caption bar.
        QCOMPARE(int(frame::zoneAt(QPoint(20, 8), QSize(200, 100), QRect(9, 8, 60, 14))),
                 int(frame::CaptionBar));
    }

    void topCornersAreCut()
    {
        QWidget host(nullptr, Qt::FramelessWindowHint);
        host.resize(200, 120);
        auto *f = new xp_canvas(&host);
        f->resize(host.size());
        f->setCaption(QStringLiteral("Vorschau"));
        // make_trans sets the mask on the host it is given, not on the frame.
        f->make_trans(&host);
        const QRegion shape = host.mask();
        // 3, 2 and 1 pixels at each end of the top three rows are cut.
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QVERIFY(!shape.contains(QPoint(2, 0)));
        QVERIFY(shape.contains(QPoint(3, 0)));
        QVERIFY(!shape.contains(QPoint(1, 1)));
        QVERIFY(shape.contains(QPoint(2, 1)));
        QVERIFY(!shape.contains(QPoint(0, 2)));
        QVERIFY(shape.contains(QPoint(1, 2)));
        QVERIFY(shape.contains(QPoint(0, 3)));
        QVERIFY(!shape.contains(QPoint(199, 0)));
        QVERIFY(!shape.contains(QPoint(197, 0)));
        // At the right end x 197 to 199 are cut in row 0 while 196 stays.
        QVERIFY(shape.contains(QPoint(196, 0)));
        QVERIFY(shape.contains(QPoint(100, 60)));
        // The bottom corners are not cut.
        QVERIFY(shape.contains(QPoint(199, 119)));
    }

    void shapeFollowsResize()
    {
        QWidget host(nullptr, Qt::FramelessWindowHint);
        host.resize(200, 120);
        auto *f = new xp_canvas(&host);
        f->resize(host.size());
        host.show();
        f->make_trans(&host);
        host.resize(300, 150);
        // Resizing the frame with the host rebuilds the mask at the new width, so the cut moves to
        // x 297 to 299.
        f->resize(host.size());
        QVERIFY(!host.mask().contains(QPoint(299, 0)));
        QVERIFY(host.mask().contains(QPoint(299, 149)));
        QVERIFY(host.mask().contains(QPoint(296, 0)));
    }

    void regionCutsOnlyTheTopRows()
    {
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(qRgb(255, 0, 255));
        // Only rows 0 to 5 drop key pixels.
        const QRegion r = frame::regionWithoutKeyInTopRows(img, qRgb(255, 0, 255), 6);
        QVERIFY(!r.contains(QPoint(5, 5)));
        QVERIFY(r.contains(QPoint(5, 6)));  // key pixels below row 5 stay in the window
    }

    void fixedFrameShowsPanelAndIgnoresDoubleClick()
    {
        QWidget host(nullptr, Qt::FramelessWindowHint);
        host.resize(240, 140);
        auto *f = new xp_canvas(&host);
        f->resize(host.size());
        f->setFixed_Single(true);
        host.show();
        QCOMPARE(f->BackColor(), QColor(211, 217, 228));
        // The fixed frame paints its panel colour across the inner area, not only reports it.
        QCOMPARE(f->grab().toImage().pixelColor(120, 80), QColor(211, 217, 228));
        sendMouse(f, QEvent::MouseButtonDblClick, QPointF(120, 20), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!(host.windowState() & Qt::WindowMaximized));
        // A grip does nothing either.
        const QRect before = host.geometry();
        // A press on the bottom-right grip and a release 22 pixels further out, which would resize
        // a frame that is not fixed.
        pressAt(f, QPointF(238, 138));
        releaseAt(f, QPointF(260, 160));
        QCOMPARE(host.geometry(), before);
    }

    void doubleClickOnCaptionMaximisesAndRestores()
    {
        QWidget host(nullptr, Qt::FramelessWindowHint);
        host.resize(240, 140);
        auto *f = new xp_canvas(&host);
        f->resize(host.size());
        host.show();
        sendMouse(f, QEvent::MouseButtonDblClick, QPointF(120, 20), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(host.windowState() & Qt::WindowMaximized);
        // A second double-click on the caption restores the window.
        sendMouse(f, QEvent::MouseButtonDblClick, QPointF(120, 20), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!(host.windowState() & Qt::WindowMaximized));
    }

    void clickOnTheInnerAreaRaisesEvents()
    {
        QWidget host(nullptr, Qt::FramelessWindowHint);
        host.resize(240, 140);
        auto *f = new xp_canvas(&host);
        f->resize(host.size());
        QStringList events;
        connect(f, &xp_canvas::MouseDown, this, [&](int, int, double, double) { events << "MouseDown"; });
        connect(f, &xp_canvas::MouseUp, this, [&](int, int, double, double) { events << "MouseUp"; });
        connect(f, &xp_canvas::Click, this, [&] { events << "Click"; });
        clickAt(f, QPointF(120, 80));
        // A press and release inside the frame raise MouseDown, MouseUp and Click in that order.
        QCOMPARE(events, QStringList({"MouseDown", "MouseUp", "Click"}));
    }

    void captionAndIconPlaceTheText()
    {
        xp_canvas f;
        f.setCaption(QStringLiteral("Enter Password"));
        // The caption text starts at x 9 when there is no icon.
        QCOMPARE(f.captionTextRect().left(), 9);
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(Qt::red);
        f.setIcon(icon);
        // A 16-pixel icon pushes the text to x 28, 19 pixels further right.
        QCOMPARE(f.captionTextRect().left(), 28);
        // The caption also becomes the title of the top-level window.
        QCOMPARE(f.window()->windowTitle(), QStringLiteral("Enter Password"));
    }

    void alwaysOnTopReportsSuccess()
    {
        QWidget w;
        xp_canvas f;
        bool onTop = false;
        // Reports success through the flag and sets stay-on-top on the widget it is given, not on
        // the frame.
        f.AlwaysOnTop(&w, onTop);
        QVERIFY(onTop);
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    }
};

QTEST_MAIN(TestXpCanvas)
#include "tst_xpcanvas.moc"
