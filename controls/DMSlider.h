#pragma once
// The own horizontal slider of both programs: a background picture (stretched or at its own
// size), a centred caption and a handle picture on top, drawn plainly or through an AND mask.
// Its value runs from MinValue (0 unless set) to MaxValue; the left mouse button sets whole values under the pointer
// and every setting of the value, by the mouse or by code, raises Change.
//
// The control keeps Value, MaxValue, StrechPicture and Mask as text, as its saved form always
// did, so that a value such as 2.5 set by code survives and a flag saved as "Wahr" still reads.

#include <QImage>
#include <QWidget>

class DMSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Border READ Border WRITE setBorder)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QImage MaskPicture READ MaskPicture WRITE setMaskPicture)
    Q_PROPERTY(QImage picture READ picture WRITE setPicture)
    Q_PROPERTY(QImage HPicture READ HPicture WRITE setHPicture)
    Q_PROPERTY(QString StrechPicture READ StrechPictureText WRITE setStrechPicture)
    Q_PROPERTY(QString Mask READ MaskText WRITE setMaskFlag)
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)

public:
    // skinFolder: where a restyled skin may replace the built-in pictures (see SkinPictures).
    explicit DMSlider(QWidget *parent = nullptr, const QString &skinFolder = {});

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &c);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &c);
    bool Border() const { return m_border; }
    void setBorder(bool on);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &text);
    QImage MaskPicture() const { return m_handleMask; }
    void setMaskPicture(const QImage &img);
    QImage picture() const { return m_back; }
    void setPicture(const QImage &img);
    QImage HPicture() const { return m_handle; }
    void setHPicture(const QImage &img);
    // The flags as the control holds them (text) and as they read (a flag; unreadable text
    // counts as true when drawing, as the drawing always did).
    // Hosts pass textFromFlag(bool) (controls/FlagText.h) to set them from a flag.
    QString StrechPictureText() const { return m_strechText; }
    void setStrechPicture(const QString &text);
    QString MaskText() const { return m_maskText; }
    void setMaskFlag(const QString &text);
    bool StrechPicture() const;
    bool Mask() const;

    double Value() const;
    void setValue(double v);
    double MaxValue() const;
    void setMaxValue(double m);
    // The lowest value; the handle's left end stands for it.
    double MinValue() const { return m_minValue; }
    void setMinValue(double m);

    void UpdateSlider();
    void ShowAboutBox() {}

    // State the tests and hosts may look at.
    double pixelsPerUnit() const { return m_pixelsPerUnit; }
    QPoint handlePos() const { return {m_handleX, m_handleY}; }
    QRect surfaceRect() const;

    QSize sizeHint() const override { return {150, 25}; }

signals:
    void Click();
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void Change(double newvalue);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    enum class MouseKind { Down, Move, Up };
    void handleMouse(MouseKind kind, QMouseEvent *e, int button);
    void computeScale();
    void DrawSlider();
    void rebuildBackground();
    void drawHandle(QImage &surface) const;
    QRect handleRect() const;

    QColor m_backColor;
    QColor m_foreColor;
    bool m_border = false;
    QString m_caption = QStringLiteral("Slider");
    QImage m_back;
    QImage m_handle;
    QImage m_handleMask;
    QString m_valueText = QStringLiteral("5");
    QString m_maxText = QStringLiteral("10");
    double m_minValue = 0;
    QString m_strechText = QStringLiteral("true");
    QString m_maskText = QStringLiteral("false");

    double m_pixelsPerUnit = 0;
    int m_handleX = 0;
    int m_handleY = 0;

    QImage m_background;  // back colour, picture and caption: rebuilt only when they change
    QImage m_surface;     // background with the handle on top, what paintEvent shows
    QRect m_drawnHandle;  // where the handle was last drawn on m_surface
    bool m_backgroundDirty = true;
    bool m_pressedInside = false;
};
