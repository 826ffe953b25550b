/*
 * Wraps a system tray icon that is made on first need and painted from the palette, its centre dot
 * showing the server state. Tray clicks become restore and menu signals. m_shown records whether
 * the icon should be on show, so readyForWindow refuses after removeIcon.
 */
#include "mainwindow/TrayIcon.h"

#include "mainwindow/SkinPalette.h"

#include <QCursor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {
QIcon trayPicture(int state)
{
    // The picture is a dark circle with a teal ring on a transparent 32-pixel pixmap; state 1
    // gives a coral centre dot, any other value a teal one.
    QPixmap px(32, 32);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(SkinPalette::Teal, 3));
    p.setBrush(SkinPalette::Ink);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(state == 1 ? SkinPalette::Coral : SkinPalette::Teal);
    p.drawEllipse(QRectF(11, 11, 10, 10));
    return QIcon(px);
}
} // namespace

TrayIcon::TrayIcon(QObject *parent) : QObject(parent) {}
TrayIcon::~TrayIcon() = default;

bool TrayIcon::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::ensureIcon()
{
    // The icon is made only once, so later calls reuse it and the activated connection is made
    // once.
    if (m_icon)
        return;
    m_icon = new QSystemTrayIcon(trayPicture(m_state), this);
    m_icon->setToolTip(QStringLiteral("Corvala Tamsel"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Context)
            emit menuClicked(QCursor::pos());
        else if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
            emit restoreClicked();
    });
}

void TrayIcon::showIcon()
{
    m_shown = true;
    if (!isAvailable())
        return;
    ensureIcon();
    m_icon->show();
}

bool TrayIcon::readyForWindow()
{
    // After the exit has removed the icon nothing may bring it back.
    if (!m_shown || !isAvailable())
        return false;
    ensureIcon();
    m_icon->show();
    // The answer is whether the icon really is visible after show, not merely whether a tray
    // exists.
    return m_icon->isVisible();
}

void TrayIcon::removeIcon()
{
    m_shown = false;
    if (m_icon)
        m_icon->hide();
}

void TrayIcon::setState(int state)
{
    m_state = state;
    // Before the icon exists only the state is kept, and ensureIcon paints from it later.
    if (m_icon)
        m_icon->setIcon(trayPicture(state));
}
