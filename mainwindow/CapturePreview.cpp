#include "mainwindow/CapturePreview.h"

#include <QPainter>

CapturePreview::CapturePreview(j9cap::CaptureControl &control, QWidget *parent)
    : QWidget(parent), m_control(&control)
{
    setFixedSize(kWidthPx, kHeightPx);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&control, &j9cap::CaptureControl::previewFrame, this, &CapturePreview::showPicture);
    connect(&control, &j9cap::CaptureControl::previewLayoutChanged, this, qOverload<>(&QWidget::update));
    connect(&control, &j9cap::CaptureControl::placementChanged, this, &CapturePreview::applyPlacement);
    connect(&control, &j9cap::CaptureControl::zOrderRequested, this, &CapturePreview::applyZOrder);
    applyPlacement();
}

void CapturePreview::showPicture(const QImage &image)
{
    m_picture = image;
    update();
}

QRect CapturePreview::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    if (m_control && m_control->stretch())
        return rect();
    QRect r(QPoint(0, 0), m_picture.size());
    if (m_control && m_control->center())
        r.moveCenter(rect().center());
    return r;
}

void CapturePreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_picture.isNull())
        p.drawImage(pictureRect(), m_picture);
}

void CapturePreview::applyPlacement()
{
    if (!m_control)
        return;
    const j9cap::CaptureWindowPlacement place = m_control->placement();
    move(place.leftTwips / kTwipsPerPixel, place.topTwips / kTwipsPerPixel);
    setVisible(place.visible);
}

void CapturePreview::applyZOrder(int position)
{
    if (position == 0)
        raise();
    else
        lower();
}
