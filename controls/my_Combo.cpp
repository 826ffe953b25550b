/*
 * Builds a drop-down from a line edit, a list widget and a small button widget, all children of
 * the control. A click on the button or the text box toggles the list; while it is open an
 * application-wide filter sees every widget's mouse release and closes the list when a release
 * lands outside all three parts. LayoutCombo places the parts from the font height and the list
 * height that AddItem and Clear keep, and grows or shrinks the control as the list shows or hides.
 * Keys and mouse actions are re-emitted as the control's own signals.
 */
#include "controls/my_Combo.h"

#include "common/Numbers.h"
#include "controls/MouseArgs.h"
#include "controls/SkinCatalog.h"
#include "controls/SkinPictures.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Watches the whole application while the list is open and hands every release of a widget to
// the control, as the classic list's mouse capture did.
class OutsideReleaseWatcher : public QObject {
public:
    // Parented to the combo, so it is deleted with it; it is installed on the application only
    // while the list is open.
    explicit OutsideReleaseWatcher(QObject *combo) : QObject(combo), m_combo(combo) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // It passes itself as the watched object, which is how the combo's eventFilter tells an
        // application-wide release from one on its parts; returning false lets the release reach
        // its widget as usual.
        if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType())
            m_combo->eventFilter(this, event);
        return false;
    }

private:
    QObject *m_combo;
};

} // namespace

my_Combo::my_Combo(QWidget *parent, const QString &skinFolder)
    : QWidget(parent)
    , m_text(new QLineEdit(this))
    , m_list(new QListWidget(this))
    , m_button(new QWidget(this))
    , m_outsideWatcher(new OutsideReleaseWatcher(this))
{
    // Indexes 0, 1 and 2 are the normal, over and disabled looks, in ButtonLook order.
    for (int i = 0; i < 3; ++i)
        m_pictures[i] = loadSkinPicture(skin::DropButton[i], skinFolder);
    // The list keeps its own font when the control's changes: a font whose properties are all
    // set explicitly no longer follows the parent's.
    QFont listFont = m_list->font();
    listFont.setFamily(listFont.family());
    listFont.setPointSizeF(listFont.pointSizeF());
    listFont.setWeight(listFont.weight());
    listFont.setStyle(listFont.style());
    m_list->setFont(listFont);
    m_list->hide();
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_button->setMouseTracking(true);
    // paintButton fills the whole button before drawing, so Qt need not clear it first.
    m_button->setAttribute(Qt::WA_OpaquePaintEvent);
    m_button->installEventFilter(this);
    m_text->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_text, &QLineEdit::textChanged, this, &my_Combo::onTextChanged);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    applyColours();
    LayoutCombo();
}

void my_Combo::setAppearance(int a)
{
    m_appearance = a;
    // Appearance 0 draws the text box without a frame; any other value keeps the frame.
    m_text->setFrame(a != 0);
}

void my_Combo::setFontColor(const QColor &c)
{
    m_fontColor = c;
    applyColours();
}

void my_Combo::setBackColor(const QColor &c)
{
    m_backColor = c;
    applyColours();
}

void my_Combo::applyColours()
{
    QPalette tp = m_text->palette();
    tp.setColor(QPalette::Base, m_backColor);
    const QColor textColour = isEnabled() ? m_fontColor : m_fontDisabledColor;
    // Setting the text colour in every group keeps Qt's own disabled greying from replacing
    // FontDisabledColor; the list gets only the plain colours.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        tp.setColor(group, QPalette::Text, textColour);
    m_text->setPalette(tp);
    QPalette lp = m_list->palette();
    lp.setColor(QPalette::Base, m_backColor);
    lp.setColor(QPalette::Text, m_fontColor);
    m_list->setPalette(lp);
}

void my_Combo::setPicture(const QImage &img)
{
    m_pictures[0] = img;
    drawButton(LookNormal);
    LayoutCombo();
}

void my_Combo::setOverPicture(const QImage &img)
{
    m_pictures[1] = img;
    LayoutCombo();
}

void my_Combo::setDisabledPicture(const QImage &img)
{
    m_pictures[2] = img;
    LayoutCombo();
}

QString my_Combo::Text() const { return m_text->text(); }
void my_Combo::setText(const QString &text) { m_text->setText(text); }

int my_Combo::GetListIndex() const
{
    const int index = m_list->currentRow();
    QCoreApplication::processEvents();
    return index;
}

int my_Combo::ListCount() const { return m_list->count(); }

QString my_Combo::List(int index) const
{
    const QListWidgetItem *item = m_list->item(index);
    return item ? item->text() : QString();
}

int my_Combo::listHeightAfterAdd(int height, int count)
{
    int perItem = height;
    if (count > 0)
        perItem = int(j9::roundHalfEven(double(height) / count));
    const int newCount = count + 1;
    // Worked numbers: from 16 pixels and 0 items the height stays 16; from 16 and 1 it steps 17,
    // 34; from 34 and 2 the per-item height is 17 and it steps 18, 36, 54; from 126 and 6 it steps
    // 22, 44 up to 132 and the seventh step is skipped.
    for (int i = 1; i <= newCount; ++i) {
        if (height < MaxGrowHeight && newCount >= 2)
            height = (perItem + 1) * i;
    }
    return height;
}

void my_Combo::AddItem(const QString &wert)
{
    // The new height is worked out from the count before the item is added.
    m_listHeight = listHeightAfterAdd(m_listHeight, m_list->count());
    m_list->addItem(wert);
    LayoutCombo();
}

void my_Combo::ListIndex(int wert)
{
    m_list->setCurrentRow(wert);
    choose(wert);
    QCoreApplication::processEvents();
    if (const QListWidgetItem *item = m_list->currentItem())
        m_text->setText(item->text());
}

void my_Combo::Clear()
{
    m_list->clear();
    m_text->setText(QString());
    // The list returns to its starting height, so the next AddItem grows it from 16 again.
    m_listHeight = ClearedListHeight;
    LayoutCombo();
}

bool my_Combo::isListOpen() const { return !m_list->isHidden(); }

int my_Combo::textBoxHeight() const
{
    return QFontMetrics(font()).height() + 8;
}

void my_Combo::LayoutCombo()
{
    const int W = width();
    const int tbH = textBoxHeight();
    m_text->setGeometry(0, 0, W, tbH);
    // Example: width 160 and a box 24 high put the list at y 25, 159 wide; the button is 20 square
    // at x 138, y 2, inside the box's right end.
    m_list->setGeometry(0, tbH + 1, W - 1, m_listHeight);
    const int side = tbH - 4;
    m_button->setGeometry(W - 2 - side, 2, side, side);
    m_button->raise();
    // The resize comes back through resizeEvent into this method, where the height then matches
    // and nothing more changes.
    const int wanted = isListOpen() ? tbH + m_listHeight + 1 : tbH;
    if (height() != wanted)
        resize(W, wanted);
}

void my_Combo::drawButton(int look)
{
    // The button repaints only when its look changes; changeEvent sets the look to -1 to force a
    // repaint.
    if (m_buttonLook == look)
        return;
    m_buttonLook = look;
    m_button->update();
}

void my_Combo::paintButton()
{
    QPainter p(m_button);
    p.fillRect(m_button->rect(), Qt::white);
    const QImage &pic = m_pictures[m_buttonLook];
    if (!pic.isNull())
        p.drawImage(m_button->rect(), pic);
}

void my_Combo::toggleList(bool fromTextBox)
{
    if (isListOpen()) {
        closeList();
    } else {
        m_list->show();
        m_list->raise();
        raise();  // the open list lies over the controls below the box
        qApp->installEventFilter(m_outsideWatcher);  // the next release outside the list closes it
        // Opening from the text box moves focus to the list so the keys go there.
        if (fromTextBox)
            m_list->setFocus();
    }
    if (!fromTextBox)
        drawButton(LookNormal);
    LayoutCombo();
}

void my_Combo::closeList()
{
    qApp->removeEventFilter(m_outsideWatcher);
    m_list->hide();
}

void my_Combo::choose(int row)
{
    const QListWidgetItem *item = m_list->item(row);
    if (!item)
        return;
    m_text->setText(item->text());  // a different text raises Click and Changed first
    emit Click();
    closeList();
    LayoutCombo();
}

void my_Combo::onTextChanged()
{
    emit Click();
    Change();
}

bool my_Combo::buttonFilter(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        paintButton();
        // The filter does all of the button's painting; returning true keeps the plain widget from
        // painting over it.
        return true;
    case QEvent::MouseMove: {
        const auto *me = static_cast<QMouseEvent *>(event);
        drawButton(ctl::insideInclusive(me->position(), m_button->size()) ? LookOver : LookNormal);
        return true;
    }
    case QEvent::Leave:
        drawButton(isEnabled() ? LookNormal : LookDisabled);
        return false;
    case QEvent::MouseButtonRelease: {
        const auto *me = static_cast<QMouseEvent *>(event);
        // Only a left release inside the button toggles the list, so pressing there and releasing
        // elsewhere does nothing.
        if (me->button() == Qt::LeftButton && m_button->rect().contains(me->position().toPoint()))
            toggleList(false);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Presses and double-clicks are swallowed, so they neither reach the button widget nor
        // pass on to the control's own mouse handlers.
        return true;
    default:
        return false;
    }
}

bool my_Combo::releaseWhileOpen(QEvent *event)
{
    const auto *me = static_cast<QMouseEvent *>(event);
    const QPoint global = me->globalPosition().toPoint();
    auto over = [&](QWidget *w) { return w->rect().contains(w->mapFromGlobal(global)); };
    // Application filters see a release before the part's own filter does; closing here on a
    // text-box release would let the text box's toggle reopen the list at once, so releases on the
    // parts are left to them.
    if (over(m_list) || over(m_text) || over(m_button))
        return false;
    closeList();
    LayoutCombo();
    // The release is never consumed, so the widget under the pointer still receives it.
    return false;
}

bool my_Combo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button)
        return buttonFilter(event);
    if ((watched == m_text || watched == m_list) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        forwardKey(event);
        // Keys are reported and then passed on, so the text box still edits and the list still
        // moves.
        return false;
    }
    if (watched == m_text && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            toggleList(true);
        return false;
    }
    if (watched == m_outsideWatcher && event->type() == QEvent::MouseButtonRelease && isListOpen())
        return releaseWhileOpen(event);
    return false;
}

void my_Combo::resizeEvent(QResizeEvent *)
{
    LayoutCombo();
}

void my_Combo::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange) {
        LayoutCombo();
        // Forgetting the drawn look makes drawButton repaint even though the look stays normal.
        m_buttonLook = -1;
        drawButton(LookNormal);
    } else if (e->type() == QEvent::EnabledChange) {
        drawButton(isEnabled() ? LookNormal : LookDisabled);
        // The text colour depends on the enabled state, so the colours are applied again.
        applyColours();
    }
    QWidget::changeEvent(e);
}

// The parts hold the focus; their keys are seen here first, as the control always saw them.
void my_Combo::forwardKey(QEvent *event)
{
    const auto *ke = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyRelease) {
        emit KeyUp(ctl::keyCode(ke->key()), ctl::shiftCode(ke->modifiers()));
        return;
    }
    emit KeyDown(ctl::keyCode(ke->key()), ctl::shiftCode(ke->modifiers()));
    if (!ke->text().isEmpty())
        emit KeyPress(ke->text().at(0).unicode());
}

void my_Combo::mousePressEvent(QMouseEvent *e)
{
    emit MouseDown(ctl::pressButton(e), ctl::shiftCode(e->modifiers()), e->position().x(), e->position().y());
}

void my_Combo::mouseMoveEvent(QMouseEvent *e)
{
    emit MouseMove(ctl::moveButtons(e), ctl::shiftCode(e->modifiers()), e->position().x(), e->position().y());
}

void my_Combo::mouseReleaseEvent(QMouseEvent *e)
{
    emit MouseUp(ctl::pressButton(e), ctl::shiftCode(e->modifiers()), e->position().x(), e->position().y());
    // A release counts as Click only for the left button and inside the control.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}

void my_Combo::mouseDoubleClickEvent(QMouseEvent *)
{
    emit DblClick();
}
