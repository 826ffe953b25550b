/*
 * Stores the whole text and refits its shown, shortened form after each new text and each resize.
 */
#include "viewer/ElidedLabel.h"

#include "viewer/DisplayName.h"

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    fit();
}

void ElidedLabel::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    fit();
}

void ElidedLabel::fit()
{
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = displayname::elided(m_fullText, fontMetrics(), room);
    setText(shown);
    // The tooltip is set only when the shown text differs, whether cut or with control characters
    // replaced; otherwise it is cleared.
    setToolTip(shown == m_fullText ? QString() : displayname::oneLine(m_fullText));
}
