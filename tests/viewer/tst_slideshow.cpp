// The slide show from the viewer window, offscreen: three slides in order from the clicked
// picture, each decoded ahead, the caption line, stepping, Exit back to the browser, the
// show's refusals for too few pictures, and a caption's place in its frame.
#include "helpers/CaptionPlace.h"
#include "helpers/PictureFixtures.h"
#include "viewer/PictureView.h"
#include "controls/DMSlider.h"
#include "viewer/SlideCanvas.h"
#include "viewer/frmSlideShow.h"

#include "viewer/FileNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

#include <cstdio>

namespace {

struct Rig {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<PictureView> view;

    QString path(int i) const { return dir.path() + QString("/s%1.jpg").arg(i); }
    void open(int count)
    {
        for (int i = 0; i < count; ++i)
            QVERIFY(fixtures::writeJpeg(path(i), QSize(160, 120), fixtures::colourOf(i)));
        ViewerServices s;
        s.prompts = &prompts;
        view = std::make_unique<PictureView>(dir.path(), s);
        view->setSlideScreen(QSize(320, 240));
        view->show();
        QVERIFY(QTest::qWaitFor([this] { return view->loadFinished(); }, 30000));
    }
};

QColor centreOf(const QImage &img)
{
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// A frame's title as Qt draws it: "&&" is one "&", a single "&" only marks the shortcut key.
QString titleAsDrawn(const QString &title)
{
    QString out;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] == u'&' && i + 1 < title.size())
            ++i;
        out += title[i];
    }
    return out;
}

// The window's keys go to its focus widget, as a user's do.
void pressKey(QWidget *window, Qt::Key key)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

CaptionPlace captionPlace(frmSlideShow *show)
{
    return captionPlace(show->panel()->grab().toImage(), show->captionFrame()->geometry(), qRgb(224, 224, 224));
}

} // namespace

class TestSlideShow : public QObject {
    Q_OBJECT
private slots:
    void threeSlidesFromTheClickedPicture();
    void stepsAndExit();
    void tooFewPictures();
    void brokenAndMissingFilesAreSkipped();
    void stretchAppliesToTheSlideOnScreen();
    void everyFileGoneStopsTheShow();
    void stepsGoStraightToTheNextReadablePicture();
    void captionsShowNamesExactly();
    void captionWithAmpersandIsDrawnAsWideAsTheName();
    void closedWhileItOpensStaysClosed_data();
    void closedWhileItOpensStaysClosed();
};

void TestSlideShow::threeSlidesFromTheClickedPicture()
{
    Rig rig;
    rig.open(3);
    rig.view->pressFrame(1, Qt::LeftButton, Qt::NoModifier);
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    QVERIFY(show);
    QVERIFY(show->isVisible());
    QVERIFY(!rig.view->isVisible());
    QCOMPARE(show->effectList()->currentIndex(), 0);
    QVERIFY(!show->displaySlider()->HPicture().isNull());  // the shared slider's own knob
    QCOMPARE(show->displaySlider()->MaxValue(), 30000.0);
    QCOMPARE(show->displayTimeText(), QString("Display Time: 1 sec."));
    QList<int> shown;
    QList<QColor> colours;
    QList<bool> decodedAhead;
    // Before each slide after the first, its picture must already be decoded: the last look
    // while the slide before it shows tells.
    bool aheadNow = false;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) {
        if (shown.size() == 1 || shown.size() == 2)
            decodedAhead << aheadNow;
        aheadNow = false;
        shown << i;
        colours << centreOf(show->slide()->image());
    });
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        if (!shown.isEmpty() && !show->controller().busy())
            aheadNow = show->decoder().holds(rig.path((shown.last() + 1) % 3));
    });
    probe.start(100);
    QVERIFY(QTest::qWaitFor([&] { return shown.size() >= 3; }, 30000));
    show->cmd_stop_Click();
    QCOMPARE(shown.mid(0, 3), (QList<int>{1, 2, 0}));
    for (int k = 0; k < 3; ++k)
        QVERIFY2(fixtures::closeTo(colours[k], fixtures::colourOf(shown[k])), qPrintable(QString::number(k)));
    QCOMPARE(decodedAhead, (QList<bool>{true, true}));
    QCOMPARE(show->captionLine(), QString("Name: s0   Format: jpg   File: 1 to 3"));
    // The slide on screen is the composed one: 160 x 120 centred on the 320 x 240 black canvas.
    QCOMPARE(show->slide()->image(), show->composed());
    QCOMPARE(show->composed().pixelColor(10, 10), QColor(Qt::black));
}

void TestSlideShow::stepsAndExit()
{
    Rig rig;
    rig.open(3);
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    QList<int> shown;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) { shown << i; });
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 1; }, 30000));
    show->cmd_stop_Click();
    QVERIFY(show->stepButtonsEnabled());
    QTest::keyClick(show, Qt::Key_B);  // from the first back to the last
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 2; }, 30000));
    QCOMPARE(shown.last(), 2);
    QTest::keyClick(show, Qt::Key_F);
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 3; }, 30000));
    QCOMPARE(shown.last(), 0);
    QTest::qWait(200);
    QCOMPARE(shown.size(), 3);  // a step shows one slide and stops
    // The display time snaps to a second and rounds half to even.
    show->VScroll1_Change(300);
    QCOMPARE(show->controller().displayMs(), 1000);
    show->VScroll1_Change(2500);
    QCOMPARE(show->displayTimeText(), QString("Display Time: 2 sec."));
    show->VScroll1_Change(3500);
    QCOMPARE(show->displayTimeText(), QString("Display Time: 4 sec."));
    QTest::keyClick(show, Qt::Key_Escape);
    QVERIFY(!show->isVisible());
    QVERIFY(rig.view->isVisible());
    // A new start begins from the panel's first look.
    show->stretchPicture()->setChecked(true);
    rig.view->btnPlay_Click();
    QVERIFY(!show->stretchPicture()->isChecked());
    QCOMPARE(show->displayTimeText(), QString("Display Time: 1 sec."));
    show->cmd_exit_Click();
}

void TestSlideShow::tooFewPictures()
{
    Rig rig;
    rig.open(1);
    rig.view->btnPlay_Click();
    QCOMPARE(rig.prompts.asked, QStringList{"There is only one image files in this directory."});
    QVERIFY(!rig.view->slideShow());
    QVERIFY(rig.view->isVisible());
}

void TestSlideShow::brokenAndMissingFilesAreSkipped()
{
    Rig rig;
    rig.open(4);
    QFile::remove(rig.path(1));
    QFile broken(rig.path(2));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("no picture");
    broken.close();
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    show->randomEffects()->setChecked(true);
    QList<int> shown;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) { shown << i; });
    QVERIFY(QTest::qWaitFor([&] { return shown.size() >= 2; }, 30000));
    show->cmd_exit_Click();
    QCOMPARE(shown.mid(0, 2), (QList<int>{0, 3}));
}

void TestSlideShow::stretchAppliesToTheSlideOnScreen()
{
    Rig rig;
    rig.open(2);
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    QList<int> shown;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) { shown << i; });
    QVERIFY(QTest::qWaitFor([&] { return !shown.isEmpty() && !show->controller().busy(); }, 30000));
    show->cmd_stop_Click();
    // 160 x 120 on a 320 x 240 screen: centred at its own size, black around it.
    const QImage before = show->slide()->image();
    QCOMPARE(before.pixelColor(4, 4), QColor(Qt::black));
    show->stretchPicture()->setChecked(true);
    // At once, without waiting for the next slide: the whole screen.
    const QImage after = show->slide()->image();
    QVERIFY(fixtures::closeTo(after.pixelColor(4, 4), fixtures::colourOf(0), 30));
    QVERIFY(fixtures::closeTo(after.pixelColor(315, 235), fixtures::colourOf(0), 30));
    show->cmd_exit_Click();
}

void TestSlideShow::everyFileGoneStopsTheShow()
{
    Rig rig;
    rig.open(3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(QFile::remove(rig.path(i)));
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    QVERIFY(QTest::qWaitFor([&] { return !rig.prompts.asked.isEmpty(); }, 30000));
    QCOMPARE(rig.prompts.asked, QStringList{"There are no image files in this directory."});
    QVERIFY(!show->isVisible());
    QVERIFY(!show->controller().timerOn());
    QVERIFY(rig.view->isVisible());
    const int ticks = show->ticks();
    QTest::qWait(100);
    QCOMPARE(show->ticks(), ticks);
}

// F, B, ">" and "<" each end on a picture: the files between that cannot be read cost no
// key press and show nothing.
void TestSlideShow::stepsGoStraightToTheNextReadablePicture()
{
    Rig rig;
    rig.open(6);
    for (int i : {1, 2, 4}) {
        QFile broken(rig.path(i));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(i == 4 ? QByteArray("\xFF\xD8\xFF", 3) : QByteArray("no picture"));
    }
    QVERIFY(QFile::remove(rig.path(5)));
    rig.view->btnPlay_Click();
    frmSlideShow *show = rig.view->slideShow();
    QList<int> shown;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) { shown << i; });
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 1; }, 30000));
    show->cmd_stop_Click();
    QVERIFY(QTest::qWaitFor([&] { return !show->controller().busy(); }, 30000));
    auto *forward = show->findChild<QPushButton *>("cmd_for");
    auto *back = show->findChild<QPushButton *>("cmd_back");
    QVERIFY(forward && back && forward->isEnabled() && back->isEnabled());
    const QList<std::function<void()>> presses{
        [&] { pressKey(show, Qt::Key_F); },
        [&] { QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center()); },
        [&] { QTest::mouseClick(forward, Qt::LeftButton, {}, forward->rect().center()); },
        [&] { pressKey(show, Qt::Key_F); },  // over the wrap: 4 and 5 to 0
        [&] { pressKey(show, Qt::Key_B); },  // and back
    };
    const QList<int> landings{3, 0, 3, 0, 3};
    for (int k = 0; k < presses.size(); ++k) {
        presses[k]();
        QVERIFY2(QTest::qWaitFor([&] { return shown.size() == k + 2 && !show->controller().timerOn(); }, 30000),
                 qPrintable(QString::number(k)));
        QCOMPARE(shown.last(), landings[k]);
        QVERIFY(fixtures::closeTo(centreOf(show->slide()->image()), fixtures::colourOf(landings[k])));
    }
    QTest::qWait(100);
    QCOMPARE(shown.size(), presses.size() + 1);  // each press showed one slide
    show->cmd_exit_Click();
}

// Names as users have them: a "%1" that QString::arg would fill, an "&" that a frame's title
// would take for a shortcut mark, bytes that are not UTF-8 and 200 characters. Each caption
// shows the name as it is; the long one is cut with "…" and the line stays inside its frame.
void TestSlideShow::captionsShowNamesExactly()
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray longStem = "Sommer 2026 " + QByteArray(192, 'x');
    const QList<QPair<QByteArray, QString>> names{
        {"a09_pct%1.jpg", "a09_pct%1"},
        {"Tom & \xc3\x84rger.jpg", QString::fromUtf8("Tom & \xc3\x84rger")},
        {"caf\xe9 %2%3.jpg", QString::fromUtf8("caf\xef\xbf\xbd %2%3")},
        {longStem + ".jpg", QString::fromLatin1(longStem)},
    };
    for (int i = 0; i < names.size(); ++i) {
        const QString made = dir.path() + QString("/made%1.jpg").arg(i);
        QVERIFY(fixtures::writeJpeg(made, QSize(160, 120), fixtures::colourOf(i)));
        QVERIFY(std::rename(QFile::encodeName(made).constData(), (folder + '/' + names[i].first).constData()) == 0);
    }
    ScriptedPrompts prompts;
    ViewerServices services;
    services.prompts = &prompts;
    PictureView view(dir.path(), services);
    view.setSlideScreen(QSize(800, 600));
    view.show();
    QVERIFY(QTest::qWaitFor([&] { return view.loadFinished(); }, 30000));
    QCOMPARE(view.files().size(), names.size());
    QVERIFY(view.unreadableNotice().isEmpty());

    view.btnPlay_Click();
    frmSlideShow *show = view.slideShow();
    QMap<int, QString> drawn;
    QMap<int, QString> written;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) {
        drawn[i] = titleAsDrawn(show->captionFrame()->title());
        written[i] = show->captionLine();
    });
    QVERIFY(QTest::qWaitFor([&] { return drawn.size() == 1; }, 30000));
    show->cmd_stop_Click();
    for (int k = 1; k < names.size(); ++k) {
        QVERIFY(QTest::qWaitFor([&] { return !show->controller().busy(); }, 30000));
        pressKey(show, Qt::Key_F);
        QVERIFY(QTest::qWaitFor([&] { return drawn.size() == k + 1; }, 30000));
    }
    const QGroupBox *frame = show->captionFrame();
    const QFontMetrics metrics(frame->font());
    for (int i = 0; i < names.size(); ++i) {
        const QByteArray bytes = filenames::encode(view.files()[i]);
        const auto it = std::find_if(names.begin(), names.end(), [&](const auto &n) { return n.first == bytes; });
        QVERIFY(it != names.end());
        const QString rest = QString("   Format: jpg   File: %1 to 4").arg(i + 1);
        QCOMPARE(written[i], "Name: " + it->second + rest);
        QVERIFY2(metrics.horizontalAdvance(drawn[i]) <= frame->width(), qPrintable(drawn[i]));
        if (it->first.size() < 100) {
            QCOMPARE(drawn[i], "Name: " + it->second + rest);
        } else {
            QVERIFY2(drawn[i].endsWith(QString::fromUtf8("…") + rest), qPrintable(drawn[i]));
            QVERIFY(drawn[i].startsWith("Name: Sommer 2026 xxxx"));
        }
    }
    show->cmd_exit_Click();
}

// A name with "&" gets a gap in the frame's top line as wide as its caption, and the caption
// starts where any other does: the frame's title would measure each "&" twice.
void TestSlideShow::captionWithAmpersandIsDrawnAsWideAsTheName()
{
    QTemporaryDir dir;
    QVERIFY(fixtures::writeJpeg(dir.filePath("n4_a&b&&c.jpg"), QSize(160, 120), fixtures::colourOf(0)));
    QVERIFY(fixtures::writeJpeg(dir.filePath("n4_abc.jpg"), QSize(160, 120), fixtures::colourOf(1)));
    ScriptedPrompts prompts;
    ViewerServices services;
    services.prompts = &prompts;
    PictureView view(dir.path(), services);
    view.setSlideScreen(QSize(800, 600));
    view.show();
    QVERIFY(QTest::qWaitFor([&] { return view.loadFinished(); }, 30000));
    view.btnPlay_Click();
    frmSlideShow *show = view.slideShow();
    QMap<QString, QPair<QString, CaptionPlace>> drawn;  // by name: the caption line, its place
    connect(show, &frmSlideShow::slideShown, this, [&](int i) {
        drawn.insert(view.files()[i], {show->captionLine(), captionPlace(show)});
    });
    QVERIFY(QTest::qWaitFor([&] { return drawn.size() == 1; }, 30000));
    show->cmd_stop_Click();
    QVERIFY(QTest::qWaitFor([&] { return !show->controller().busy(); }, 30000));
    pressKey(show, Qt::Key_F);
    QVERIFY(QTest::qWaitFor([&] { return drawn.size() == 2; }, 30000));
    show->cmd_exit_Click();

    const auto [ampLine, amp] = drawn.value("n4_a&b&&c.jpg");
    const auto [plainLine, plain] = drawn.value("n4_abc.jpg");
    QVERIFY(ampLine.startsWith("Name: n4_a&b&&c   Format: jpg"));
    QVERIFY(plainLine.startsWith("Name: n4_abc   Format: jpg"));
    const QFontMetrics metrics(show->captionFrame()->font());
    const int wider = metrics.horizontalAdvance(ampLine) - metrics.horizontalAdvance(plainLine);
    QVERIFY(wider > 0);
    const auto report = [&] {
        return QString("gap %1..%2 ink %3..%4, without \"&\": gap %5..%6 ink %7..%8, wider by %9")
            .arg(amp.gapLeft).arg(amp.gapRight).arg(amp.inkLeft).arg(amp.inkRight)
            .arg(plain.gapLeft).arg(plain.gapRight).arg(plain.inkLeft).arg(plain.inkRight).arg(wider);
    };
    QVERIFY2(amp.gapLeft > 0 && amp.inkLeft > 0 && plain.gapLeft > 0 && plain.inkLeft > 0, qPrintable(report()));
    QVERIFY2(amp.inkLeft >= amp.gapLeft && amp.inkRight <= amp.gapRight, qPrintable(report()));
    QVERIFY2(std::abs(amp.gapLeft - plain.gapLeft) <= 1, qPrintable(report()));
    QVERIFY2(std::abs(amp.inkLeft - plain.inkLeft) <= 1, qPrintable(report()));
    QVERIFY2(std::abs((amp.gapRight - amp.gapLeft) - (plain.gapRight - plain.gapLeft) - wider) <= 1,
             qPrintable(report()));
    QVERIFY2(std::abs((amp.inkRight - amp.inkLeft) - (plain.inkRight - plain.inkLeft) - wider) <= 2,
             qPrintable(report()));
}

// Esc, or the window closed, waiting when the show opens (posted before its yield to the event
// loop): the show ends there, as it would at any later moment. It stays hidden, shows no
// slide, its timer stays off and it holds no picture, and the browser is on screen.
void TestSlideShow::closedWhileItOpensStaysClosed_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("window closed") << false;
}

void TestSlideShow::closedWhileItOpensStaysClosed()
{
    QFETCH(bool, escape);
    Rig rig;
    rig.open(3);
    rig.view->btnPlay_Click();  // a first show, so the window exists to post to
    frmSlideShow *show = rig.view->slideShow();
    show->cmd_exit_Click();
    QVERIFY(rig.view->isVisible());
    QList<int> shown;
    connect(show, &frmSlideShow::slideShown, this, [&](int i) { shown << i; });
    int closedSignals = 0;
    connect(show, &frmSlideShow::closed, this, [&] { ++closedSignals; });

    if (escape)
        QCoreApplication::postEvent(show, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    else
        QCoreApplication::postEvent(show, new QCloseEvent);
    rig.view->btnPlay_Click();
    QCOMPARE(closedSignals, 1);
    QVERIFY(!show->isVisible());
    QVERIFY(rig.view->isVisible());
    QVERIFY(!show->controller().timerOn());
    QTest::qWait(300);  // six times the first slide's delay
    QCOMPARE(shown, QList<int>{});
    QVERIFY(!show->isVisible());
    QVERIFY(rig.view->isVisible());
    QVERIFY(!show->decoder().decoding());
    QVERIFY(!show->decoder().holds(rig.path(0)));

    // The next start opens as usual.
    rig.view->btnPlay_Click();
    QVERIFY(show->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return shown.size() == 1; }, 30000));
    show->cmd_exit_Click();
}

QTEST_MAIN(TestSlideShow)
#include "tst_slideshow.moc"
