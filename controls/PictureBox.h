#pragma once
// A picture surface like the classic picture box: it shows one image at its own size from the
// top-left corner and repaints only the part that a piece copy changed.

#include "controls/BlendTransition.h"

#include <QImage>
#include <QWidget>

class PictureBox : public QWidget, public BlendTarget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }
    void setImage(const QImage &img);
    void clear(const QColor &colour = Qt::black);

    void copyPiece(const QImage &source, const QRect &piece) override;

    QSize sizeHint() const override { return m_image.isNull() ? QSize(320, 240) : m_image.size(); }

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void followWidgetSize();
    QImage m_image;
};
