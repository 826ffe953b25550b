/*
 * Implements the preview window's picture box and overlay handle. PreviewPicture paints its image
 * at full size, reports every pointer move, treats a release inside its bounds as a click, and
 * answers colour queries with black outside the image. PreviewHandle stays hidden until
 * showBlinking; then a timer flips m_frameShown at the Vorschau blink interval, and each flip
 * repaints with or without the XOR dotted frame. It reports left-button drags in its own
 * coordinates and every release, and it keeps the point of the last press as the grip.
 */
#include "mainwindow/PreviewParts.h"

#include "mainwindow/Vorschau.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

PreviewPicture::PreviewPicture(QWidget *parent) : QWidget(parent)
{
    // Tracking delivers moves without a pressed button, so the colour pick can follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPicture::setImage(const QImage &image)
{
    m_image = image;
    // The box takes the image's exact size, so paintEvent's drawImage covers it completely.
    setFixedSize(image.size());
    update();
}

QRgb PreviewPicture::pixelAt(QPoint point) const
{
    if (!m_image.rect().contains(point))
        return qRgb(0, 0, 0);
    return m_image.pixel(point);
}

void PreviewPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(0, 0, m_image);
}

void PreviewPicture::mouseMoveEvent(QMouseEvent *e) { emit pointerMoved(e->position().toPoint()); }

void PreviewPicture::mouseReleaseEvent(QMouseEvent *e)
{
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

PreviewHandle::PreviewHandle(QWidget *parent) : QWidget(parent), m_blink(new QTimer(this))
{
    setCursor(Qt::SizeAllCursor);
    m_blink->setInterval(Vorschau::kBlinkMs);
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_frameShown = !m_frameShown;
        update();
    });
    hide();
}

void PreviewHandle::setPicture(const QImage &picture)
{
    m_picture = picture;
    resize(picture.size());
    update();
}

void PreviewHandle::showBlinking(bool show)
{
    setVisible(show);
    // Each show starts with the frame off, so the first timer tick draws it.
    m_frameShown = false;
    if (show)
        m_blink->start();
    else
        m_blink->stop();
}

bool PreviewHandle::isBlinking() const { return m_blink->isActive(); }

void PreviewHandle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
    if (!m_frameShown)
        return;
    // The dotted frame inverts what lies under it, so it shows on any picture.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    const int a = width() - 1;
    const int b = height() - 1;
    p.drawLine(0, 0, 0, b);
    p.drawLine(0, 0, a, 0);
    p.drawLine(a, b, 0, b);
    p.drawLine(a, b, a, 0);
}

void PreviewHandle::mousePressEvent(QMouseEvent *e) { m_grip = e->position().toPoint(); }

void PreviewHandle::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        emit dragged(e->position().toPoint());
}

void PreviewHandle::mouseReleaseEvent(QMouseEvent *) { emit released(); }
