/*
 * Declares the skinned push button whose pictures, caption colours and mask are reached through Qt
 * properties. The four Look values index both the picture array and the drawn-look record, so
 * their order must agree with the picture getters and setters. Picture setters, AutoSize and
 * caption changes redraw at once through the resting look, while the colour setters and MEMBER
 * properties only store the value. ReadColor and insideMask connect the mask hit test to the mouse
 * handlers.
 */
#pragma once
// The own push button: one picture per state (normal, pointer over, pressed, disabled), each
// stretched to the button as a nine-piece frame, a centred caption with a one-pixel shadow, and
// the key colour of the picture's corners painted in the host's background colour. An optional
// mask picture gives the button any outline: pure red marks the outside, where presses and
// clicks are ignored.

#include <QImage>
#include <QWidget>

class my_button : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor FontColor MEMBER m_fontColor)
    Q_PROPERTY(QColor FontShadowColor MEMBER m_fontShadowColor)
    Q_PROPERTY(QColor FontOverColor MEMBER m_fontOverColor)
    Q_PROPERTY(QColor FontOverShadowColor MEMBER m_fontOverShadowColor)
    Q_PROPERTY(QColor FontDisabledColor MEMBER m_fontDisabledColor)
    Q_PROPERTY(QColor FontDisabledShadowColor MEMBER m_fontDisabledShadowColor)
    Q_PROPERTY(QColor TransColor MEMBER m_transColor)
    Q_PROPERTY(QColor NewTransColor MEMBER m_newTransColor)
    Q_PROPERTY(QImage picture READ picture WRITE setPicture)
    Q_PROPERTY(QImage OverPicture READ OverPicture WRITE setOverPicture)
    Q_PROPERTY(QImage MaskPicture READ MaskPicture WRITE setMaskPicture)
    Q_PROPERTY(QImage DownPicture READ DownPicture WRITE setDownPicture)
    Q_PROPERTY(QImage DisabledPicture READ DisabledPicture WRITE setDisabledPicture)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(quint32 ReadColor READ ReadColor)

public:
    // The values are indexes into m_pictures: Normal 0, Over 1, Disabled 2, Down 3.
    enum class Look { Normal, Over, Disabled, Down };

    explicit my_button(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &text);

    // The six caption colours and the two key colours only take effect at the next drawing.
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor &c) { m_fontColor = c; }
    QColor FontShadowColor() const { return m_fontShadowColor; }
    void setFontShadowColor(const QColor &c) { m_fontShadowColor = c; }
    QColor FontOverColor() const { return m_fontOverColor; }
    void setFontOverColor(const QColor &c) { m_fontOverColor = c; }
    QColor FontOverShadowColor() const { return m_fontOverShadowColor; }
    void setFontOverShadowColor(const QColor &c) { m_fontOverShadowColor = c; }
    QColor FontDisabledColor() const { return m_fontDisabledColor; }
    void setFontDisabledColor(const QColor &c) { m_fontDisabledColor = c; }
    QColor FontDisabledShadowColor() const { return m_fontDisabledShadowColor; }
    void setFontDisabledShadowColor(const QColor &c) { m_fontDisabledShadowColor = c; }
    QColor TransColor() const { return m_transColor; }
    void setTransColor(const QColor &c) { m_transColor = c; }
    QColor NewTransColor() const { return m_newTransColor; }
    void setNewTransColor(const QColor &c) { m_newTransColor = c; }

    QImage picture() const { return m_pictures[int(Look::Normal)]; }
    void setPicture(const QImage &img) { setStatePicture(Look::Normal, img); }
    QImage OverPicture() const { return m_pictures[int(Look::Over)]; }
    void setOverPicture(const QImage &img) { setStatePicture(Look::Over, img); }
    QImage DisabledPicture() const { return m_pictures[int(Look::Disabled)]; }
    void setDisabledPicture(const QImage &img) { setStatePicture(Look::Disabled, img); }
    QImage DownPicture() const { return m_pictures[int(Look::Down)]; }
    void setDownPicture(const QImage &img) { setStatePicture(Look::Down, img); }
    QImage MaskPicture() const { return m_mask; }
    void setMaskPicture(const QImage &img);

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

    // The mask colour (0x00BBGGRR) read at the last hit test; 255 is pure red, the outside.
    quint32 ReadColor() const { return m_readColor; }
    // Public, so a host can run the hit test itself; it both stores ReadColor and redraws.
    void PixelColor(int x, int y);

    // Each Draw call is skipped when that look is already drawn at the current size; none of them
    // sets the pressed flag.
    void DrawNormal() { drawState(Look::Normal); }
    void DrawOver() { drawState(Look::Over); }
    void DrawDisabled() { drawState(Look::Disabled); }
    void DrawDown() { drawState(Look::Down); }

    Look drawnLook() const { return m_drawnLook; }
    bool isPressed() const { return m_pressed; }
    // 71 by 29 pixels when no layout says otherwise.
    QSize sizeHint() const override { return {71, 29}; }

signals:
    void Click();
    void DblClick();
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    // Compared exactly, so a mask pixel that is only nearly red counts as inside.
    static constexpr quint32 MaskOutside = 255;  // pure red as 0x00BBGGRR
    void setStatePicture(Look look, const QImage &img);
    void drawAtRest();
    void drawState(Look look);
    void printCaption(QImage &surface, const QColor &colour, const QColor &shadow) const;
    // Before any hit test ReadColor is 0, black, so the button counts as inside.
    bool insideMask() const { return m_readColor != MaskOutside; }

    // New buttons show the word Caption until one is set.
    QString m_caption = QStringLiteral("Caption");
    QColor m_fontColor{0, 0, 0};
    QColor m_fontShadowColor{255, 255, 255};
    QColor m_fontOverColor{0, 0, 255};
    QColor m_fontOverShadowColor{255, 255, 255};
    QColor m_fontDisabledColor{192, 192, 192};
    QColor m_fontDisabledShadowColor{224, 224, 224};
    // Magenta key colour by default, repainted white.
    QColor m_transColor{255, 0, 255};
    QColor m_newTransColor{255, 255, 255};
    // One picture per Look, in Look order; each one that is not null is RGB32.
    QImage m_pictures[4];
    QImage m_mask;
    bool m_autoSize = false;
    quint32 m_readColor = 0;
    // Set by a press inside the mask and cleared by every release; while set, moves and leaving
    // keep the Down look.
    bool m_pressed = false;
    // Set by a left press and cleared by a release or a double-click; Click needs it set.
    bool m_clickArmed = false;

    QImage m_surface;          // the finished drawing of the current look
    // The look on m_surface; together with m_surfaceValid and the size it decides whether
    // drawState may skip.
    Look m_drawnLook = Look::Normal;
    // Cleared whenever something the drawing depends on changes, so drawState draws again even for
    // the same look.
    bool m_surfaceValid = false;
};
