#pragma once
// The own window frame: a borderless host window places it over its whole client area and gets
// a skinned caption bar with caption, shadow and optional icon, borders, dragging by the
// caption, maximising and restoring by a double click on it, resizing by the edges and corners,
// and rounded top corners cut from the window's shape. The host's controls go inside the frame.

#include <QImage>
#include <QWidget>

class xp_canvas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QImage Icon READ Icon WRITE setIcon)
    Q_PROPERTY(bool Fixed_Single READ Fixed_Single WRITE setFixed_Single)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)

public:
    static constexpr QRgb KeyColour = 0xFFFF00FF;  // RGB(255,0,255)
    static const QColor PanelColour;               // RGB(211,217,228)

    // skinFolder: where a restyled skin may replace the built-in pictures (see SkinPictures).
    explicit xp_canvas(QWidget *parent = nullptr, const QString &skinFolder = {});

    QString Caption() const { return m_caption; }
    void setCaption(const QString &text);
    QImage Icon() const { return m_icon; }
    void setIcon(const QImage &icon);
    bool Fixed_Single() const { return m_fixed; }
    void setFixed_Single(bool fixed);
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &c);

    // Cuts the host window's shape: the client rectangle less every key-coloured pixel of the
    // top six rows. The shape follows later resizes of the frame.
    void make_trans(QWidget *frm);
    void SetFocus();
    // Keeps `FrmID` above all other windows; OnTop tells whether that could be arranged.
    void AlwaysOnTop(QWidget *FrmID, bool &OnTop);
    static void AutoFormShape(QWidget *bg, QRgb keyColour);

    // Where the caption text lies (it lies in front of the grips).
    QRect captionTextRect() const;
    // The smallest size a drag of a grip leaves the host.
    QSize minimumFrameSize() const;
    QSize sizeHint() const override { return {320, 200}; }

signals:
    void Click();
    void DblClick();
    void Resize();
    void KeyDown(int KeyCode, int Shift);
    void KeyUp(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    enum class Press { None, Inner, Caption, Drag, Grip };
    void LayoutFrame();
    void shapeHost();
    void paintChrome();
    void paintCaption(QPainter &p) const;
    void updateCursor(QPoint pos);
    bool hostIsNormal() const;
    void startCaptionDrag(QMouseEvent *e);
    void emitMouse(void (xp_canvas::*signal)(int, int, double, double), QMouseEvent *e, int button);

    QString m_caption;
    QImage m_icon;
    bool m_fixed = false;
    QColor m_backColor;
    QImage m_left, m_right, m_top, m_bottom;
    QImage m_chrome;  // strips, panel and caption: rebuilt by the layout only
    QWidget *m_shapedHost = nullptr;

    Press m_press = Press::None;
    int m_gripCode = -1;
    QPoint m_downPoint;
    QPoint m_upPoint;
    QPoint m_dragOffset;
};
