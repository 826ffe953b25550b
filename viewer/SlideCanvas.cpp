/*
 * Holds the picture on screen and paints it over black. Transitions draw into that picture,
 * copyPiece through the shared blend and drawStep for the show's own steps. runTransition picks
 * between them and leaves the finished slide.
 */
#include "viewer/SlideCanvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The own transitions draw without waiting; the screen is brought up to date at most this
// often, so a transition takes its drawing time and no more, yet is seen as a movement.
constexpr int RepaintEveryMs = 10;
}

SlideCanvas::SlideCanvas(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills every exposed pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_sinceShown.start();
}

void SlideCanvas::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void SlideCanvas::copyPiece(const QImage &source, const QRect &piece)
{
    // A source of another size replaces the canvas with a black one of that size before pieces
    // land on it.
    if (m_image.size() != source.size()) {
        QImage grown(source.size(), QImage::Format_RGB32);
        grown.fill(Qt::black);
        m_image = grown;
    }
    QPainter p(&m_image);
    p.drawImage(piece.topLeft(), source, piece);
    p.end();
    update(piece);
}

void SlideCanvas::drawStep(const QImage &source, const slides::DrawStep &step)
{
    if (m_image.size() != source.size()) {
        m_image = QImage(source.size(), QImage::Format_RGB32);
        m_image.fill(Qt::black);
    }
    QPainter p(&m_image);
    p.drawImage(step.target, source, step.source);
    p.end();
    ++m_stepsDrawn;
    // repaint paints at once, where update would wait for the event loop; the timer limits this to
    // once every 10 ms.
    if (m_sinceShown.elapsed() >= RepaintEveryMs && isVisible()) {
        repaint();
        m_sinceShown.restart();
    }
}

void SlideCanvas::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), Qt::black);
    if (!m_image.isNull())
        p.drawImage(e->rect().topLeft(), m_image, e->rect());
}

void SlideCanvas::mousePressEvent(QMouseEvent *e)
{
    emit clicked();
    e->accept();
}

void runTransition(int effect, SlideCanvas &target, const QImage &slide, const BlendEnv &env)
{
    switch (effect) {
    case slides::Blocks:
        BlendTransition(target, slide, BlendBlocks, 12, 3, env);
        break;
    case slides::Strips:
        BlendTransition(target, slide, BlendStrips, 38, 6, env);
        break;
    default:
        for (const slides::DrawStep &step : slides::transitionSteps(effect, slide.size()))
            target.drawStep(slide, step);
        break;
    }
    // Whatever the steps drew, the canvas ends holding exactly the slide.
    target.setImage(slide);
}
