// The start screen: black, the info picture blended in, the driver search when no driver works
// yet, the version, then a grabbed frame blended in before the live preview takes over.
#include "mainwindow/MainWindow.h"

#include "common/AppState.h"
#include "common/Waits.h"
#include "mainwindow/EventLogPanel.h"
#include "mainwindow/MonitorView.h"
#include "imgx/PrintTextAligned.h"
#include "mainwindow/StartScreenText.h"

#include <QCoreApplication>
#include <QPainter>

namespace {
void yieldTimes(int times)
{
    for (int i = 0; i < times && !app().flags.StopRequested; ++i)
        QCoreApplication::processEvents();
}

// The desktop's inactive caption text colour has no counterpart here; this grey is what it
// was on most desktops and reads well on the dark monitor picture.
const QColor kVersionColour(0xC0, 0xC0, 0xC0);
const QColor kRed(255, 0, 0);

QFont monitorFont()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    return f;
}

// The monitor pictures, or plain ones drawn here when the skin lacks them.
QImage monitorPicture(const MainSkin &skin, const QString &name)
{
    const QPixmap picture = skin.picture(name);
    if (!picture.isNull())
        return picture.toImage();
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(QColor(0x16, 0x1C, 0x24));
    if (name == QStringLiteral("black.jpg")) {
        img.fill(Qt::black);
        return img;
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1F, 0xB5, 0xA8), 3));
    p.drawEllipse(QPointF(160, 80), 30, 30);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xE6, 0xED, 0xF3));
    p.drawText(QRect(0, 118, 320, 30), Qt::AlignCenter, QStringLiteral("Corvala Tamsel"));
    return img;
}

} // namespace

void MainWindow::ShowStartScreen()
{
    const QString version = StartScreenText::versionText();
    if (m_frmOptions->isVisible())
        return;
    closeUserLogView();

    auto blend = [this](const QImage &source) {
        if (source.isNull())
            return;
        if (m_hooks.blendStrips) {
            m_hooks.blendStrips(source, [this](const QImage &src, const QRect &piece) { m_monitor->copyPiece(src, piece); });
            return;
        }
        BlendEnv env;
        env.wait = [](const QElapsedTimer &pieceStart, int delayMs) {
            BlendWait(pieceStart, delayMs, [] { return app().flags.StopRequested; });
        };
        env.random = BlendRandom::fromClock();
        env.yield = [] { QCoreApplication::processEvents(); };
        BlendTransition(*m_monitor, source, BlendStrips, 18, 3, env);
    };
    auto print = [this](const QString &text, int mode, const QColor &colour) {
        if (m_hooks.printTextAligned)
            m_hooks.printTextAligned(m_monitor->image(), text, mode, colour);
        else
            PrintTextAligned(m_monitor->image(), text, mode, false, monitorFont(), colour);
        m_monitor->imageChanged();
    };
    const QImage black = monitorPicture(m_skin, QStringLiteral("black.jpg"));
    const QImage blende = StartScreenText::withTagline(monitorPicture(m_skin, QStringLiteral("info.jpg")));

    m_monitor->show();
    m_monitor->raise();
    m_monitor->clear();
    m_monitor->setImage(black);
    WaitMilliseconds(50);
    blend(blende);

    if (!m_hooks.DriverOk()) {
        print(StartScreenText::searchDriver(), 1, kRed);
        yieldTimes(1000);
        WaitMilliseconds(250);
        m_hooks.FillDriverList(m_monitor->image());
        m_monitor->imageChanged();
        m_hooks.setPreviewStretch(startValues().StretchPreview != 0);
    }
    print(version, 3, kVersionColour);
    yieldTimes(1000);
    m_hooks.idleWork();
    WaitMilliseconds(1500);

    if (m_hooks.DriverOk()) {
        app().flags.PreviewWanted = true;
        app().flags.OverlayAllowed = false;
        if (m_hooks.GrabFrame()) {
            QImage frame(320, 240, QImage::Format_RGB32);
            frame.fill(Qt::black);
            QPainter(&frame).drawImage(QRect(0, 0, 320, 240), m_hooks.previewFrame());
            m_monitor->setImage(black);
            blend(frame);
            yieldTimes(1);
            m_monitor->hide();
            const StartValues values = startValues();
            if (!app().flags.WindowDragging)
                m_hooks.setCapturePreview(values.Preview != 0);
            if (values.Framerate > 0)
                m_hooks.setPreviewRate(values.Framerate);
            yieldTimes(1);
        }
    }
    // Overlays are allowed from the end of the first start screen on, also when it found no
    // working driver: a driver chosen later must not publish bare frames for the whole run.
    app().flags.OverlayAllowed = true;
    app().flags.PreviewWanted = false;
}

void MainWindow::Logo_Click()
{
    app().flags.UiBusy = true;
    ShowStartScreen();
    app().flags.UiBusy = false;
}
