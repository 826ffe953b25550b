#include "controls/FormServices.h"

#include "common/Services.h"
#include "common/Waits.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QScreen>
#include <QWidget>

namespace {

const char *const kTag = "Tag";

// The form's controls are its named child widgets; unnamed ones are the inner parts of
// composite widgets, which follow their owner. Windows owned by the form (the request window
// with its Cancel button) are forms of their own and keep their controls.
QList<QWidget *> controlsOf(QWidget *form)
{
    QList<QWidget *> out;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !w->isWindow() && w->window() == form)
            out << w;
    }
    return out;
}

bool isOptionFrame(const QWidget *w) { return w->objectName().startsWith(QStringLiteral("Frame")); }

// A control's own Enabled setting, not the one it inherits from a disabled parent.
bool isSetDisabled(const QWidget *w) { return w->testAttribute(Qt::WA_ForceDisabled); }

// Holds the busy flag while the controls are walked and gives back the caller's value.
class BusyWhileWalking {
public:
    explicit BusyWhileWalking(bool *flag) : m_flag(flag), m_saved(flag && *flag)
    {
        if (m_flag)
            *m_flag = true;
    }
    ~BusyWhileWalking()
    {
        if (m_flag)
            *m_flag = m_saved;
    }

private:
    bool *m_flag;
    bool m_saved;
};

// The animation's step and end sizes, in twips as the window sizes were measured.
constexpr int kStepTwips = 100;
constexpr int kLineTwips = 30;
constexpr int kEndHeightTwips = 500;
constexpr int kEndWidthTwips = 2000;
constexpr int kStepPauseMs = 5;

// One step of the animation: the window shows the step, input and timers are served, and the
// processor rests. It does not end on StopRequested: the exit sets that flag right before
// the collapse, and the loop is bounded by the window's size anyway.
void showStep()
{
    QCoreApplication::processEvents();
    waitClock().sleepMs(kStepPauseMs);
}

// Shrinks one dimension by steps down to endPx; the number of rounds is bounded even when the
// window refuses to shrink.
void shrink(QWidget *form, bool vertical, int stepPx, int endPx, const QRect &screen)
{
    const int startPx = vertical ? form->height() : form->width();
    const int maxRounds = startPx / std::max(1, stepPx) + 1;
    for (int round = 0; round < maxRounds; ++round) {
        showStep();
        const int size = (vertical ? form->height() : form->width()) - stepPx;
        if (vertical) {
            form->resize(form->width(), std::max(1, size));
            form->move(form->x(), screen.y() + (screen.height() - form->height()) / 2);
        } else {
            form->resize(std::max(1, size), form->height());
            form->move(screen.x() + (screen.width() - form->width()) / 2, form->y());
        }
        if (size <= endPx)
            return;
    }
}

} // namespace

void LockForm(QWidget *form, bool *busyFlag)
{
    if (!form)
        return;
    BusyWhileWalking busy(busyFlag);
    for (QWidget *w : controlsOf(form)) {
        if (isSetDisabled(w))
            w->setProperty(kTag, QStringLiteral("1"));
        else if (!isOptionFrame(w))
            w->setEnabled(false);
    }
}

void UnlockForm(QWidget *form, bool *busyFlag)
{
    if (!form)
        return;
    BusyWhileWalking busy(busyFlag);
    const QList<QWidget *> controls = controlsOf(form);
    for (QWidget *w : controls) {
        if (w->property(kTag).toString() != QStringLiteral("1") && !isOptionFrame(w) && isSetDisabled(w))
            w->setEnabled(true);
    }
    for (QWidget *w : controls)
        w->setProperty(kTag, QStringLiteral("0"));
}

void CollapseWindow(QWidget *form)
{
    if (!form || !form->isVisible() || !form->screen())
        return;
    const QRect screen = form->screen()->geometry();
    const double dpiX = form->screen()->logicalDotsPerInchX();
    const double dpiY = form->screen()->logicalDotsPerInchY();
    // A layout's minimum size would stop the window from shrinking.
    form->setMinimumSize(1, 1);
    shrink(form, true, std::max(1, twipsToPixels(kStepTwips, dpiY)), twipsToPixels(kEndHeightTwips, dpiY), screen);
    form->resize(form->width(), std::max(1, twipsToPixels(kLineTwips, dpiY)));
    shrink(form, false, std::max(1, twipsToPixels(kStepTwips, dpiX)), twipsToPixels(kEndWidthTwips, dpiX), screen);
    QCoreApplication::processEvents();
}

QString BrowseForFolder(QWidget *owner, const QString &title, int flags)
{
    Q_UNUSED(flags);
    return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}
