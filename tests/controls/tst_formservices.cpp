/*
 * Tests LockForm and UnlockForm, which disable a form's named controls and then restore them, and
 * CollapseWindow, which shrinks a shown window in paused steps. The controls are given object
 * names through addChild because the lock leaves an unnamed widget alone. The Tag property carries
 * state across the pair: a control that is already disabled at lock time gets 1, and after unlock
 * every touched control reads 0. UiBusy keeps whatever value the caller set, and the collapse runs
 * against InstantClock so its pauses cost no real time.
 */
#include "common/AppState.h"
#include "common/Waits.h"
#include "controls/FormServices.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The collapse pauses between its steps; a clock whose sleeps cost nothing keeps the test quick.
class InstantClock final : public WaitClock {
public:
    // Advances only in sleepMs; the collapse test reads it to see that pauses happened.
    qint64 nowMs = 0;
    qint64 monotonicMs() override { return nowMs; }
    double secondsSinceMidnight() override { return 0; }
    void sleepMs(int ms) override { nowMs += ms; }
};

// Parents and names a widget in one step. The name is what makes the lock treat the widget as a
// control.
QWidget *addChild(QWidget *w, QWidget *parent, const char *name)
{
    w->setParent(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

class TestFormServices : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::resetForTests(); }

    void lockAndUnlockRestoreTheControls()
    {
        QWidget form;
        QWidget *frame = addChild(new QFrame, &form, "Frame_Server");
        QWidget *insideFrame = addChild(new QLineEdit, frame, "txtport");
        QWidget *button = addChild(new QPushButton, &form, "cmd_save");
        QWidget *disabledButton = addChild(new QPushButton, &form, "btn_stop");
        QWidget *box = addChild(new QCheckBox, &form, "chkStart");
        QWidget *unnamed = new QLineEdit(&form);
        disabledButton->setEnabled(false);
        // The checkbox starts with a Tag of 7, which unlock resets to 0 like the others.
        box->setProperty("Tag", QStringLiteral("7"));
        app().flags.UiBusy = false;

        LockForm(&form);
        QVERIFY(frame->isEnabled());  // option frames keep their state
        QVERIFY(!insideFrame->isEnabled());
        QVERIFY(!button->isEnabled());
        QVERIFY(!box->isEnabled());
        QVERIFY(unnamed->isEnabled());  // not a control of the form
        // A control already disabled at lock time is marked 1, and after unlock it is still
        // disabled.
        QCOMPARE(disabledButton->property("Tag").toString(), QStringLiteral("1"));
        QCOMPARE(app().flags.UiBusy, false);

        UnlockForm(&form);
        QVERIFY(frame->isEnabled());
        QVERIFY(insideFrame->isEnabled());
        QVERIFY(button->isEnabled());
        QVERIFY(box->isEnabled());
        QVERIFY(!disabledButton->isEnabled());
        for (QWidget *w : {frame, insideFrame, button, disabledButton, box})
            QCOMPARE(w->property("Tag").toString(), QStringLiteral("0"));
        QCOMPARE(app().flags.UiBusy, false);
    }

    void controlsInsideADisabledFrameFollowTheFrame()
    {
        QWidget form;
        QWidget *frame = addChild(new QFrame, &form, "Frame_Cam");
        QWidget *inside = addChild(new QPushButton, frame, "cmdVideoFormat");
        // A frame disabled before the lock is still disabled after unlock.
        frame->setEnabled(false);
        LockForm(&form);
        UnlockForm(&form);
        QVERIFY(!frame->isEnabled());
        // Its own setting is enabled again; it shows disabled only through the frame.
        QVERIFY(!inside->testAttribute(Qt::WA_ForceDisabled));
        frame->setEnabled(true);
        QVERIFY(inside->isEnabled());
    }

    void ownedWindowKeepsItsControls()
    {
        // The request window belongs to the main window but is a window of its own: its
        // Cancel must stay usable while the main window is locked for the request.
        QWidget form;
        QWidget *stop = addChild(new QPushButton, &form, "btn_stop");
        // Qt::Tool makes this child a window of its own, even though the form owns it.
        auto *requestWindow = new QWidget(&form, Qt::Tool);
        requestWindow->setObjectName(QStringLiteral("frmBrowser"));
        QWidget *cancel = addChild(new QPushButton, requestWindow, "asFlatCommand1");
        LockForm(&form);
        QVERIFY(!stop->isEnabled());
        QVERIFY(cancel->isEnabled());
        UnlockForm(&form);
        QVERIFY(stop->isEnabled());
    }

    void busyFlagKeepsTheCallersValue()
    {
        QWidget form;
        addChild(new QPushButton, &form, "cmd_save");
        // Set before the lock so the test can see that both calls leave it true.
        app().flags.UiBusy = true;
        LockForm(&form);
        QCOMPARE(app().flags.UiBusy, true);
        UnlockForm(&form);
        QCOMPARE(app().flags.UiBusy, true);
    }

    void collapseShrinksAVisibleWindow()
    {
        InstantClock clock;
        setWaitClock(&clock);
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(new QPushButton(QStringLiteral("a large button")));
        form.resize(640, 480);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        app().flags.StopRequested = true;  // the exit sets it before the collapse
        CollapseWindow(&form);
        setWaitClock(nullptr);
        // The window ends as a thin strip, no more than 3 pixels high and close to 133 pixels
        // wide.
        QVERIFY(form.height() <= 3);
        QVERIFY(form.width() <= 134);  // 2000 twips at 96 dpi are 133 pixels
        QVERIFY(form.width() > 120);
        // Time on the instant clock moved, so the collapse paused between its steps.
        QVERIFY(clock.nowMs > 0);
    }

    void collapseSkipsAHiddenWindow()
    {
        QWidget form;
        form.resize(640, 480);
        CollapseWindow(&form);
        // A hidden window keeps its size, and a null pointer is accepted.
        QCOMPARE(form.size(), QSize(640, 480));
        CollapseWindow(nullptr);
    }
};

QTEST_MAIN(TestFormServices)
#include "tst_formservices.moc"
