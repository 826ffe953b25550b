#pragma once
// The slide on screen. It keeps what it shows (so a covered and uncovered window repaints the
// finished slide) and is the target of every transition: the shared strips and blocks copy
// pieces onto it, the slide show's own transitions draw the slide or a band of it shifted.

#include "controls/BlendTransition.h"
#include "viewer/SlideTransitions.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

class SlideCanvas : public QWidget, public BlendTarget {
    Q_OBJECT
public:
    explicit SlideCanvas(QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }
    // The persistent picture: what the canvas shows from now on.
    void setImage(const QImage &image);

    void copyPiece(const QImage &source, const QRect &piece) override;
    void drawStep(const QImage &source, const slides::DrawStep &step);
    int stepsDrawn() const { return m_stepsDrawn; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    QImage m_image;
    QElapsedTimer m_sinceShown;
    int m_stepsDrawn = 0;
};

// Brings the composed slide onto the target with the transition of the effect list's entry;
// an entry outside the list shows it at once. The target ends holding exactly the slide.
void runTransition(int effect, SlideCanvas &target, const QImage &slide, const BlendEnv &env);
