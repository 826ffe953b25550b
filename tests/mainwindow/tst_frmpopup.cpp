// The new-viewer notice: its place on the screen, its shape, six seconds on show with the
// language text, `PopupShowing` meanwhile, and the sound played once when it is wanted.
#include "common/AppState.h"
#include "mainwindow/frmPopup.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds a loaded notice whose sound, text and screen come from this rig. `played` collects the
// path of each sound played.
struct PopupRig {
    QTemporaryDir dir;
    QStringList played;
    int userSound = 0;
    frmPopup *popup = nullptr;

    explicit PopupRig(QRect screen = QRect(0, 0, 1280, 1024))
    {
        AppState::resetForTests();
        // The app path is a fresh temporary folder, so beep.wav exists only when writeBeep creates
        // it.
        app().setAppPath(dir.path());
        frmPopup::Env env;
        env.infoText = [] { return QStringLiteral("A new viewer is watching your webcam."); };
        // userSound is read when the notice shows, so a test can set it after the notice is built.
        env.userSound = [this] { return userSound; };
        env.playSound = [this](const QString &path) { played << path; };
        env.screenGeometry = [screen] { return screen; };
        env.skin = skin();
        popup = new frmPopup(std::move(env));
        popup->Form_Load();
    }
    ~PopupRig() { delete popup; }

    // A rounded notice on a magenta key colour.
    static QImage skin()
    {
        QImage img(156, 60, QImage::Format_RGB32);
        // Magenta fills the corners that the rounded shape leaves uncovered, and those corners
        // fall outside the window mask.
        img.fill(QColor(255, 0, 255));
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 240, 240));
        p.drawRoundedRect(QRectF(0, 0, 156, 60), 10, 10);
        return img;
    }
    // Creates an empty beep.wav; only whether the file is there is checked.
    void writeBeep() const
    {
        QFile f(dir.filePath(QStringLiteral("beep.wav")));
        f.open(QIODevice::WriteOnly);
    }
};
} // namespace

class TestFrmPopup : public QObject {
    Q_OBJECT
private slots:
    void placedAtTheLowerRight_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("topLeft");
        // 2400 twips = 160 pixels from the right, 1000 twips = 66.7 pixels from the bottom.
        QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024) << QPoint(1120, 957);
        // 1920 - 160 = 1760, and 1080 - 66.7 rounds to 1013; for the 1024-high screen, 1024 - 67 =
        // 957.
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QPoint(1760, 1013);
        // The screen's own origin counts: 1920 + 1280 - 160 = 3040.
        QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QPoint(3040, 957);
    }
    void placedAtTheLowerRight()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, topLeft);
        // The static placement must match the position the notice actually takes once it is built.
        QCOMPARE(frmPopup::placement(screen), topLeft);
        PopupRig rig(screen);
        QCOMPARE(rig.popup->pos(), topLeft);
    }

    void shapedByTheSkin()
    {
        PopupRig rig;
        QCOMPARE(rig.popup->size(), QSize(156, 60));
        QVERIFY(!rig.popup->mask().contains(QPoint(0, 0)));
        // The corner (0, 0) is magenta and left out of the mask; the centre (78, 30) is inside the
        // rounded shape and kept.
        QVERIFY(rig.popup->mask().contains(QPoint(78, 30)));
        QVERIFY(rig.popup->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(rig.popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void showsForSixSeconds()
    {
        PopupRig rig;
        QVERIFY(!rig.popup->isVisible());
        rig.popup->ShowPopup();
        QVERIFY(app().flags.PopupShowing);
        QVERIFY(rig.popup->isVisible());
        QCOMPARE(rig.popup->label1()->text(), QStringLiteral("A new viewer is watching your webcam."));
        // label2 repeats label1's text one pixel right and one pixel down.
        QCOMPARE(rig.popup->label2()->text(), rig.popup->label1()->text());
        QCOMPARE(rig.popup->label2()->pos() - rig.popup->label1()->pos(), QPoint(1, 1));
        QVERIFY(rig.popup->Timer1().isActive());
        QCOMPARE(rig.popup->Timer1().interval(), 6000);
        // The dark blue text shows on the notice.
        const QImage shot = rig.popup->grab().toImage();
        bool darkText = false;
        // Neither the grey fill (red 240) nor magenta (red 255) passes the red < 40 test, so a
        // match can only be a pixel of the blue text.
        for (int y = 0; y < shot.height() && !darkText; ++y)
            for (int x = 34; x < shot.width() && !darkText; ++x)
                darkText = shot.pixelColor(x, y).blue() > 40 && shot.pixelColor(x, y).red() < 40;
        QVERIFY(darkText);
        // Running the timer's handler by hand hides the notice, clears PopupShowing and stops the
        // timer.
        rig.popup->Timer1_Timer();
        QVERIFY(!rig.popup->isVisible());
        QVERIFY(!app().flags.PopupShowing);
        QVERIFY(!rig.popup->Timer1().isActive());
    }

    void soundOnlyWhenWanted_data()
    {
        QTest::addColumn<int>("userSound");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<int>("plays");
        // A sound plays only when userSound is 1 and beep.wav exists.
        QTest::newRow("wanted") << 1 << true << 1;
        QTest::newRow("off") << 0 << true << 0;
        QTest::newRow("file missing") << 1 << false << 0;
    }
    void soundOnlyWhenWanted()
    {
        QFETCH(int, userSound);
        QFETCH(bool, fileThere);
        QFETCH(int, plays);
        PopupRig rig;
        rig.userSound = userSound;
        if (fileThere)
            rig.writeBeep();
        rig.popup->ShowPopup();
        QCOMPARE(rig.played.size(), plays);
        if (plays)
            QCOMPARE(rig.played.first(), app().AppPath + QStringLiteral("/beep.wav"));
    }
};

QTEST_MAIN(TestFrmPopup)
#include "tst_frmpopup.moc"
