/*
 * Builds the skinned password dialog on an xp_canvas and runs it through ask. ask resets the box,
 * the refusal line and the last answer, installs the caller's test, centres the dialog and blocks
 * in exec until cmdOK_Click accepts or cmdCancel_Click rejects. The answer comes back through
 * m_answer, which only an accepted OK fills. Enter in the box routes to OK. Escape is caught both
 * by the dialog and by a filter on its focusable children.
 */
#include "mainwindow/frmLogin.h"

#include "common/Numbers.h"
#include "common/PasswordGates.h"
#include "controls/SkinPictures.h"
#include "controls/my_button.h"
#include "controls/xp_canvas.h"
#include "mainwindow/SkinFolder.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {
// 4020 by 1905 twips give a 268 by 127 pixel dialog.
int px(int twips) { return int(j9::roundToInt(twips / 15.0)); }

my_button *dialogButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new my_button(parent);
    b->setObjectName(name);
    b->setPicture(loadSkinPicture("dlg_button.png", programSkinFolder()));
    b->setOverPicture(loadSkinPicture("dlg_button_hell.png", programSkinFolder()));
    b->setDownPicture(loadSkinPicture("dlg_button_gedr.png", programSkinFolder()));
    b->setDisabledPicture(loadSkinPicture("dlg_button_disabled.png", programSkinFolder()));
    b->setCaption(caption);
    return b;
}

QLabel *passwordLabel(const QString &colour, QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("Password:"), parent);
    l->setStyleSheet(QStringLiteral("background: transparent; font: bold 11px 'Liberation Sans'; color: %1;").arg(colour));
    return l;
}
} // namespace

frmLogin::frmLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_canvas(new xp_canvas(this, programSkinFolder())),
      m_box(new QLineEdit(this)), m_ok(nullptr), m_cancel(nullptr), m_refused(new QLabel(this))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Enter Password"));
    setModal(true);
    setFixedSize(px(4020), px(1905));
    m_canvas->setGeometry(rect());
    m_canvas->setCaption(QStringLiteral("Enter Password"));
    m_canvas->setFixed_Single(true);
    m_canvas->setBackColor(QColor(211, 217, 228));

    auto *frame = new QWidget(m_canvas);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(12, 36, width() - 24, 34);
    // The white copy sits two pixels right of and one below the navy label. It is created first,
    // so the navy text, a later sibling, paints over it as a shadow.
    QLabel *shadow = passwordLabel(QStringLiteral("white"), frame);
    shadow->setGeometry(2 + 2, 8 + 1, 80, 18);
    QLabel *label = passwordLabel(QStringLiteral("#000080"), frame);
    label->setObjectName(QStringLiteral("lblLabels(0)"));
    label->setGeometry(2, 8, 80, 18);
    // The box was created with the dialog as parent in the initializer list and is moved into the
    // frame here.
    m_box->setParent(frame);
    m_box->setObjectName(QStringLiteral("txtUserName"));
    m_box->setEchoMode(QLineEdit::Password);
    // The width follows the frame: a 268-pixel dialog gives a 244-pixel frame and a 152-pixel box,
    // leaving 86 pixels for the label on the left and 6 on the right.
    m_box->setGeometry(86, 6, frame->width() - 92, 22);

    m_refused->setParent(m_canvas);
    m_refused->setObjectName(QStringLiteral("lblRefused"));
    m_refused->setAlignment(Qt::AlignCenter);
    m_refused->setStyleSheet(QStringLiteral("background: transparent; font: bold 10px 'Liberation Sans'; color: #C00000;"));
    m_refused->setGeometry(12, 69, width() - 24, 14);
    m_refused->hide();

    m_ok = dialogButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), m_canvas);
    m_cancel = dialogButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), m_canvas);
    // Two 71-pixel buttons with an 18-pixel gap, centred: with a 268 by 127 dialog, OK spans x
    // 54..124 and Cancel spans x 143..213, both starting at y 85.
    m_ok->setGeometry(width() / 2 - 80, height() - 42, 71, 29);
    m_cancel->setGeometry(width() / 2 + 9, height() - 42, 71, 29);
    connect(m_ok, &my_button::Click, this, &frmLogin::cmdOK_Click);
    connect(m_cancel, &my_button::Click, this, &frmLogin::cmdCancel_Click);
    connect(m_box, &QLineEdit::returnPressed, this, &frmLogin::cmdOK_Click);
    setTabOrder(m_box, m_ok);
    setTabOrder(m_ok, m_cancel);
    // The window frame takes every key that reaches it, so Escape is caught where the focus is.
    for (QWidget *w : std::initializer_list<QWidget *>{m_box, m_ok, m_cancel})
        w->installEventFilter(this);
}

std::optional<QString> frmLogin::ask(Accepts accepts)
{
    // The dialog is reused, so every prompt clears what the previous one left: typed text, the
    // refusal line and the answer.
    m_box->clear();
    m_refused->hide();
    m_accepts = std::move(accepts);
    m_answer.reset();
    // The dialog is centred again at each prompt on the primary screen's free area; without a
    // screen it keeps its last place.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_canvas->make_trans(this);
    exec();
    // The test is dropped after exec so that no caller's closure stays alive between prompts.
    m_accepts = {};
    return m_answer;
}

void frmLogin::cmdOK_Click()
{
    const QString typed = m_box->text();
    // Without a test every text is taken, even an empty one.
    if (m_accepts && !m_accepts(typed)) {
        // The window stays for another try: the box empties and the line says why.
        m_refused->setText(PasswordGates::refusedText());
        m_refused->show();
        m_box->clear();
        m_box->setFocus();
        return;
    }
    // The answer is stored before done ends exec, so ask returns it.
    m_answer = typed;
    hide();
    done(Accepted);
}

void frmLogin::cmdCancel_Click()
{
    // Cancel always leaves ask returning an empty optional, even after earlier refused tries.
    m_answer.reset();
    hide();
    done(Rejected);
}

void frmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The box takes the focus at every show, so typing can start at once.
    if (m_box->isVisible())
        m_box->setFocus();
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the Escape key at the focused child, so neither the child nor the
    // dialog handles it a second time.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::keyPressEvent(QKeyEvent *event)
{
    // This replaces QDialog's own Escape handling, which would call reject(), with
    // cmdCancel_Click, so m_answer is reset on this path too.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
