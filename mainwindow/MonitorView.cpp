/*
 * Keeps one RGB32 picture that paintEvent draws from the top-left corner over black; setImage
 * replaces it, clear blackens it at the widget's size, and copyPiece paints transition pieces into
 * it.
 */
#include "mainwindow/MonitorView.h"

#include <QPainter>

MonitorView::MonitorView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    clear();
}

void MonitorView::setImage(const QImage &img)
{
    if (img.isNull())
        return;
    m_image = img.convertToFormat(QImage::Format_RGB32);
    update();
}

void MonitorView::clear()
{
    m_image = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    m_image.fill(Qt::black);
    update();
}

void MonitorView::copyPiece(const QImage &source, const QRect &piece)
{
    // A size mismatch starts a fresh, uninitialised picture at the source's size before any piece
    // lands on it.
    if (m_image.size() != source.size())
        m_image = QImage(source.size(), QImage::Format_RGB32);
    QPainter p(&m_image);
    p.drawImage(piece.topLeft(), source, piece);
    update(piece);
}

void MonitorView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, m_image);
}
