#pragma once
// A picture button of the skin: a normal and a hover picture from the main window's skin, the
// hover picture while the pointer is inside (both edges count as inside), and a click. Where a
// picture is missing it draws a plain stand-in with its caption. Words are never part of the
// pictures: a button with a caption draws it over its picture in the chosen language.

#include <QPixmap>
#include <QString>
#include <QWidget>

class MainSkin;

class SkinButton : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Rounded, Circle, Text };

    SkinButton(const MainSkin &skin, const QString &normal, const QString &hover, QWidget *parent = nullptr);

    // Shows the skin picture of that file name (normal, hover, pressed or another).
    void showPicture(const QString &fileName);
    // Shows a picture that is not a skin file (the option menu items' own arrays).
    void showPixmap(const QPixmap &picture, const QString &name);
    QString currentPicture() const { return m_current; }
    QString normalPicture() const { return m_normal; }
    QString hoverPicture() const { return m_hover; }

    void setFallback(const QString &caption, Shape shape, const QColor &accent);
    // The caption drawn over the picture (and over the stand-in) inside area, in pixels of the
    // button (an empty area is the whole button); a long text is drawn smaller to fit.
    void setCaption(const QString &text, const QRectF &area = {}, int pixelSize = 12);
    QString caption() const { return m_label; }
    // While frozen, pointer moves change nothing (a latched start button, an open log view).
    void setFrozen(bool frozen) { m_frozen = frozen; }
    bool isFrozen() const { return m_frozen; }
    // Hover handlers that hold UiBusy while they work, so the frame road yields meanwhile.
    void setHoldsUiBusy(bool holds) { m_holdsUiBusy = holds; }
    bool isHovered() const { return m_inside; }

    // The pointer-move handler: x and y in pixels of the button.
    virtual void pointerMoved(double x, double y);
    void pointerLeft();

signals:
    void clicked();
    void pressed();
    // The left button went up, wherever the pointer is now; comes before clicked().
    void released();
    void hoverChanged(bool inside);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    virtual bool acceptsClickAt(QPointF pos) const;
    void paintFallback(QPainter &p);
    void paintCaption(QPainter &p);
    bool showsHover() const;

    const MainSkin &m_skin;
    QString m_normal;
    QString m_hover;
    QString m_current;
    QPixmap m_picture;
    QString m_caption;
    QString m_label;
    QRectF m_labelArea;
    int m_labelPixelSize = 12;
    Shape m_shape = Shape::Rounded;
    QColor m_accent;
    bool m_frozen = false;
    bool m_holdsUiBusy = false;
    bool m_inside = false;
};

// True when a point lies in a control of that size, both edges included.
bool insideControl(double x, double y, double width, double height);
