#pragma once
// The frame of the slide show's caption line. The style measures a frame's title as it is
// written, each "&&" as two characters, but draws it as one "&": a name with "&" got a gap in
// the frame's top line wider than its caption, and the caption centred in it, shifted right.
// This frame lets the style draw the frame alone and draws the caption itself, in a gap of the
// caption's own width where the style's title would start.

#include <QGroupBox>
#include <QString>

class CaptionFrame : public QGroupBox {
public:
    // The title's padding left and right in the style sheet of the frame's panel: the gap in
    // the top line reaches this far beyond the caption on each side.
    static constexpr int TitlePaddingPx = 3;

    using QGroupBox::QGroupBox;

    // Shows the text as it is; the title holds it with every "&" doubled, so that none takes
    // a shortcut key.
    void setCaption(const QString &caption);
    const QString &caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_caption;
};
