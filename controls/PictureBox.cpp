#include "controls/PictureBox.h"

#include <QPainter>
#include <QPaintEvent>

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_image.fill(Qt::black);
}

void PictureBox::setImage(const QImage &img)
{
    m_image = img.convertToFormat(QImage::Format_RGB32);
    update();
}

void PictureBox::clear(const QColor &colour)
{
    followWidgetSize();
    m_image.fill(colour);
    update();
}

void PictureBox::copyPiece(const QImage &source, const QRect &piece)
{
    followWidgetSize();
    // Pieces reaching beyond either picture are clipped, as a block copy clips them.
    const QRect r = piece.intersected(source.rect()).intersected(m_image.rect());
    if (r.isEmpty())
        return;
    QPainter p(&m_image);
    p.drawImage(r.topLeft(), source, r);
    p.end();
    update(r);
}

void PictureBox::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), Qt::black);
    p.drawImage(e->rect().topLeft(), m_image, e->rect());
}

void PictureBox::resizeEvent(QResizeEvent *)
{
    followWidgetSize();
}

// A hidden window gets its resize event only when shown, so drawing checks the size itself.
void PictureBox::followWidgetSize()
{
    if (m_image.size() == size().expandedTo(QSize(1, 1)))
        return;
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(Qt::black);
    QPainter(&grown).drawImage(0, 0, m_image);
    m_image = grown;
}
