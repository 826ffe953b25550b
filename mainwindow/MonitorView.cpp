#include "mainwindow/MonitorView.h"

#include <QFontMetrics>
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

void printTextPlain(QImage &target, const QString &text, int mode, const QColor &colour)
{
    if (text.isEmpty() || mode < 1 || mode > 3 || target.isNull())
        return;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QPainter p(&target);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(colour);
    const QFontMetrics fm(f);
    int baseline = target.height() - (mode == 3 ? 6 : 38 / 3);
    for (int i = int(lines.size()) - 1; i >= 0 && baseline > 0; --i) {
        const QString &line = lines.at(i);
        const int x = mode == 1 ? (target.width() - fm.horizontalAdvance(line)) / 2 : (mode == 2 ? 32 : 10);
        p.drawText(x, baseline - fm.descent(), line);
        baseline -= fm.height();
    }
}
