#pragma once
// The monitor picture of the camera view (`pic_monitor`): it covers the capture window during
// the start screen and shows a picture at its own size from the top-left corner.

#include "controls/BlendTransition.h"

#include <QImage>
#include <QWidget>

class MonitorView : public QWidget, public BlendTarget {
    Q_OBJECT
public:
    explicit MonitorView(QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }
    QImage &image() { return m_image; }
    // An empty picture leaves the view as it was, as a missing file does.
    void setImage(const QImage &img);
    void clear();
    // Copies one piece of the source onto the picture (a step of a transition).
    void copyPiece(const QImage &source, const QRect &piece) override;
    // Repaints after someone drew on image() directly.
    void imageChanged() { update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
