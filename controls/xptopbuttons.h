#pragma once
// The own caption-bar button: one of four glyphs (close, maximise, minimise, restore), each a
// strip of four 20 x 20 frames for the looks normal, pointer over, pressed and disabled. The
// frame is drawn at its own size at the top-left corner; a smaller button cuts it off.

#include <QImage>
#include <QWidget>
#include <array>

class xptopbuttons : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE setValue)

public:
    enum Glyph { Close = 0, Maximise = 1, Minimise = 2, Restore = 3 };
    enum State { Normal = 0, Over = 1, Pressed = 2, Disabled = 3 };
    static constexpr int FramesPerStrip = 4;

    // skinFolder: where a restyled skin may replace the built-in pictures (see SkinPictures).
    explicit xptopbuttons(QWidget *parent = nullptr, const QString &skinFolder = {});

    int Value() const { return m_value; }
    void setValue(int v);

    void SelectGlyph();
    void DrawState(int s);

    int stripIndex() const { return m_stripIndex; }
    int drawnState() const { return m_state; }
    // The part of a strip that shows state `s`.
    static QRect frameSource(QSize strip, int s);

    QSize sizeHint() const override { return {19, 19}; }

signals:
    void Click();
    void MouseOut();
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void pointerLeft();

    std::array<QImage, 4> m_strips;
    int m_value = 0;
    int m_stripIndex = 0;
    int m_state = Normal;
    bool m_hovering = false;
};
