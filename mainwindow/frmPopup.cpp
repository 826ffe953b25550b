#include "mainwindow/frmPopup.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Numbers.h"
#include "controls/WindowShape.h"
#include "common/Messages.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {
// The window was laid out in twips; 15 make one pixel at 96 dpi.
int px(int twips) { return int(j9::roundToInt(twips / 15.0)); }

constexpr int kRightTwips = 2400;
constexpr int kBottomTwips = 1000;
constexpr int kLabelLeftTwips = 510;
constexpr int kLabelTopTwips = 170;

QLabel *captionLabel(QWidget *parent, const QString &name, const QColor &colour)
{
    auto *l = new QLabel(QStringLiteral("New user on your cam!"), parent);
    l->setObjectName(name);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f(QStringLiteral("Liberation Sans"));
    // Small enough for the language texts to fit in two lines above the notice's rule.
    f.setPixelSize(10);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(colour.name()));
    return l;
}

// Stands in for a missing skin picture: a light rounded box on a key-coloured corner.
QImage plainSkin()
{
    QImage img(156, 60, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    p.setPen(QColor(0x7a, 0x86, 0x94));
    p.setBrush(QColor(0xee, 0xf2, 0xf6));
    p.drawRoundedRect(QRectF(0.5, 0.5, 155, 59), 8, 8);
    return img;
}
} // namespace

frmPopup::frmPopup(Env env, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The silver copy lies under the dark blue one, one step right of and below it.
    m_label2 = captionLabel(this, QStringLiteral("Label2"), QColor(0xC0, 0xC0, 0xC0));
    m_label1 = captionLabel(this, QStringLiteral("Label1"), QColor(0x00, 0x00, 0x40));
    m_timer1.setInterval(kShowMs);
    connect(&m_timer1, &QTimer::timeout, this, &frmPopup::Timer1_Timer);
}

QPoint frmPopup::placement(const QRect &screen)
{
    return {screen.x() + px(screen.width() * 15 - kRightTwips), screen.y() + px(screen.height() * 15 - kBottomTwips)};
}

QImage frmPopup::skinPicture() const { return m_env.skin.isNull() ? plainSkin() : m_env.skin; }

void frmPopup::Form_Load()
{
    QRect screen;
    if (m_env.screenGeometry)
        screen = m_env.screenGeometry();
    else if (const QScreen *s = QGuiApplication::primaryScreen())
        screen = s->geometry();
    move(placement(screen));
    if (!ApplySkinShape(this, skinPicture()))
        LogStatus(Messages::text("SkinPictureMissing", "skin picture missing: window keeps its shape"));
    const int left = px(kLabelLeftTwips);
    const int top = px(kLabelTopTwips);
    // The text wraps inside the picture, clear of its right edge and its bottom line.
    const QSize box(qMax(10, width() - left - 6), qMax(10, height() - top - 15));
    m_label1->setGeometry(QRect(QPoint(left, top), box));
    m_label2->setGeometry(QRect(QPoint(left + 1, top + 1), box));
}

void frmPopup::ShowPopup()
{
    app().flags.PopupShowing = true;
    show();
    const QString info = m_env.infoText();
    m_label1->setText(info);
    m_label2->setText(info);
    // The notice is raised, not focused: it must not take the keyboard from the user's work.
    if (isVisible())
        raise();
    repaint();
    const QString beep = app().AppPath + QStringLiteral("/beep.wav");
    if (m_env.userSound() == 1 && QFile::exists(beep))
        m_env.playSound(beep);
    m_timer1.start();
}

void frmPopup::Timer1_Timer()
{
    hide();
    if (!isVisible()) {
        m_timer1.stop();
        app().flags.PopupShowing = false;
    }
}
