#pragma once
// The own drop-down list: an editable text box, a drop button at its right end drawn from three
// pictures (normal, pointer over, disabled) and a list that opens under the text box inside the
// control's own area, so the control grows while the list shows. The list grows with its items
// until it is 132 pixels high.

#include <QImage>
#include <QWidget>
#include <array>

class QLineEdit;
class QListWidget;

class my_Combo : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(QColor FontDisabledColor READ FontDisabledColor WRITE setFontDisabledColor)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QImage picture READ picture WRITE setPicture)
    Q_PROPERTY(QImage OverPicture READ OverPicture WRITE setOverPicture)
    Q_PROPERTY(QImage DisabledPicture READ DisabledPicture WRITE setDisabledPicture)
    Q_PROPERTY(QString Text READ Text WRITE setText)

public:
    static constexpr int MaxGrowHeight = 132;
    static constexpr int ClearedListHeight = 16;

    // skinFolder: where a restyled skin may replace the built-in pictures (see SkinPictures).
    explicit my_Combo(QWidget *parent = nullptr, const QString &skinFolder = {});

    int Appearance() const { return m_appearance; }
    void setAppearance(int a);
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor &c);
    QColor FontDisabledColor() const { return m_fontDisabledColor; }
    void setFontDisabledColor(const QColor &c) { m_fontDisabledColor = c; }
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &c);
    QImage picture() const { return m_pictures[0]; }
    void setPicture(const QImage &img);
    QImage OverPicture() const { return m_pictures[1]; }
    void setOverPicture(const QImage &img);
    QImage DisabledPicture() const { return m_pictures[2]; }
    void setDisabledPicture(const QImage &img);
    QString Text() const;
    void setText(const QString &text);

    int GetListIndex() const;
    int ListCount() const;
    QString List(int index) const;

    void AddItem(const QString &wert);
    void ListIndex(int wert);
    void Change() { emit Changed(); }
    void Clear();

    // The list's height after adding one item to a list `height` pixels high with `count`
    // items: from the second item on it becomes a multiple of (height per item + 1) until it
    // reaches 132 pixels; a list of 132 pixels or more keeps its height.
    static int listHeightAfterAdd(int height, int count);

    bool isListOpen() const;
    int listHeight() const { return m_listHeight; }
    int textBoxHeight() const;
    QLineEdit *textBox() const { return m_text; }
    QListWidget *listBox() const { return m_list; }
    QWidget *dropButton() const { return m_button; }
    int drawnButtonLook() const { return m_buttonLook; }

    QSize sizeHint() const override { return {160, textBoxHeight()}; }

signals:
    void Click();
    void DblClick();
    void Changed();
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    enum ButtonLook { LookNormal = 0, LookOver = 1, LookDisabled = 2 };
    void LayoutCombo();
    void drawButton(int look);
    void paintButton();
    void toggleList(bool fromTextBox);
    void closeList();
    void choose(int row);
    void onTextChanged();
    void applyColours();
    bool buttonFilter(QEvent *event);
    bool releaseWhileOpen(QEvent *event);
    void forwardKey(QEvent *event);

    QLineEdit *m_text;
    QListWidget *m_list;
    QWidget *m_button;
    QObject *m_outsideWatcher;
    std::array<QImage, 3> m_pictures;
    int m_appearance = 1;
    QColor m_fontColor{0, 0, 0};
    QColor m_fontDisabledColor{192, 192, 192};
    QColor m_backColor{255, 255, 255};
    int m_listHeight = ClearedListHeight;
    int m_buttonLook = LookNormal;
    bool m_choosing = false;
};
