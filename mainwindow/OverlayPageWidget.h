#pragma once
// The overlay page (`Frame_Overlay`): the overlay list on the left and, beside it, the frame of
// the selected row: the picture overlay, the text overlay or the selected effect's parameters.
// Its widgets are bound both ways to the options model like every option page; the handlers
// live in OverlayPage.

#include "mainwindow/options/OptionPage.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class DMSlider;
class OverlayPage;
class QListWidget;
class QWindow;
class my_button;

class OverlayPageWidget : public OptionPage {
    Q_OBJECT
public:
    // The options view's page area, which the page is laid out for.
    static constexpr QSize kPageSize{636, 262};

    OverlayPageWidget(OverlayPage &page, QWidget *parent = nullptr);
    ~OverlayPageWidget() override;

    // A widget of the page by the name of its control ("Parameter_Slider(0)", "mover(1)").
    QWidget *control(const QString &name) const;
    QListWidget *overlayList() const { return m_list; }
    // Showing the page: the text sample, the alpha rules, and the preview opens.
    void pageShown() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    // While the preview window is active the page's validating controls keep the focus: a
    // move from one of them to another control of the main window is taken back.
    void watchFocus();
    void focusMoved(QObject *now);
    QWidget *validatingControl(QWidget *w) const;
    void buildList();
    void scheduleListEvents();
    void runListEvents();
    void buildPictureFrame();
    void buildTextFrame();
    void buildParameterFrame();
    my_button *button(QWidget *parent, const QString &name, const QString &caption, const QRect &at,
                      std::function<void()> click);
    DMSlider *slider(QWidget *parent, const QString &name, const QRect &at, std::function<void()> released);
    void swatch(QWidget *parent, const QString &name, const QRect &at);

    OverlayPage &m_page;
    QListWidget *m_list = nullptr;
    bool m_listEventsPending = false;
    bool m_clickPending = false;
    QList<int> m_tickedRows;
    QPointer<QWindow> m_watchedWindow;
    QPointer<QWidget> m_focused;
    bool m_keepingFocus = false;
};
