/*
 * SplashProgress paints its own bar: a dark blue ground, a gradient part whose width follows value
 * / maximum, and a red caption centred on top. Splash paints the loaded picture at its origin or,
 * without one, a gradient ground with an accent strip and a title. The bar is a child placed at a
 * fixed spot of the 400×280 design, whatever size the picture has.
 */
#include "startup/Splash.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace {
// The design size of the start-up picture and the bar's place on it.
constexpr QSize kPictureSize(400, 280);
const QRect kBarRect(6, 252, 231, 18);
} // namespace

SplashProgress::SplashProgress(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgressBar1"));
    m_text = QStringLiteral("program is loading ...");
}

void SplashProgress::setValue(int value)
{
    // The value is clamped to 0 through the current maximum; a value above the maximum fills the
    // whole bar.
    m_value = qBound(0, value, m_maximum);
    update();
}

void SplashProgress::setMaximum(int maximum)
{
    // The maximum is at least 1, so the fill width never divides by zero. A lowered maximum pulls
    // the current value down with it.
    m_maximum = std::max(1, maximum);
    m_value = std::min(m_value, m_maximum);
    update();
}

void SplashProgress::setText(const QString &text)
{
    m_text = text;
    update();
}

void SplashProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 64, 128));
    // The product is taken in 64 bits so a large maximum cannot overflow an int. Example: width
    // 231, value 170, maximum 340 gives 231 × 170 / 340 = 115 filled pixels.
    const int filled = int(qint64(width()) * m_value / m_maximum);
    if (filled > 0) {
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0, 0, 128));
        g.setColorAt(1, QColor(105, 163, 250));
        p.fillRect(QRect(0, 0, filled, height()), g);
    }
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(8.25);
    p.setFont(f);
    p.setPen(QColor(255, 0, 0));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

Splash::Splash(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_progress(new SplashProgress(this))
{
    setObjectName(QStringLiteral("Splash"));
    // Both branches of `paintEvent` cover every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_progress->setGeometry(kBarRect);
}

void Splash::loadPicture(const QString &path)
{
    m_picture = QPixmap(path);
    m_hasPicture = !m_picture.isNull();
    update();
}

void Splash::fitToPicture()
{
    // This depends on `loadPicture` having run, since it takes the picture's size, or 400×280
    // without a picture. With no primary screen the window keeps its position.
    resize(m_hasPicture ? m_picture.size() : kPictureSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_hasPicture) {
        p.drawPixmap(0, 0, m_picture);
        return;
    }
    // A plain stand-in in the skin's colours when the picture is missing.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x24, 0x2E, 0x3B));
    g.setColorAt(1, QColor(0x16, 0x1C, 0x24));
    p.fillRect(rect(), g);
    p.fillRect(QRect(0, 0, width(), 4), QColor(0x1F, 0xB5, 0xA8));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xE6, 0xED, 0xF3));
    p.drawText(QRect(0, 80, width(), 40), Qt::AlignCenter, QStringLiteral("Corvala Tamsel"));
}
