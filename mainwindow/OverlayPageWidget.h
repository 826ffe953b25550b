#pragma once
// The overlay page (`Frame_Overlay`): the overlay list on the left and, beside it, the frame of
// the selected row: the picture overlay, the text overlay or the selected effect's parameters.
// Its widgets are bound both ways to the options model; the handlers live in OverlayPage.

#include "mainwindow/options/OptionPage.h"

#include <QSize>
#include <functional>

class OverlayPage;
class OptionControl;
class QListWidget;

class OverlayPageWidget : public OptionPage {
    Q_OBJECT
public:
    // The options view's page area.
    static constexpr QSize kPageSize{636, 262};

    OverlayPageWidget(OverlayPage &page, QWidget *parent = nullptr);

    // A widget of the page by the name of its control ("Parameter_Slider(0)", "mover(1)").
    QWidget *control(const QString &name) const;
    QListWidget *overlayList() const { return m_list; }
    // Showing the page: the text sample, the alpha rules, and the preview opens.
    void pageShown() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildList();
    QWidget *buildPictureFrame();
    QWidget *buildTextFrame();
    QWidget *buildParameterFrame();
    void bindFrame(QWidget *frame, const QString &name);
    void bindCheck(QWidget *parent, const QString &name, const QString &design, const QRect &geometry);
    void bindButton(QWidget *parent, const QString &name, const QString &design, const QRect &geometry,
                    std::function<void()> click);
    void bindSlider(QWidget *parent, const QString &name, const QRect &geometry, std::function<void()> released);
    void bindSwatch(QWidget *parent, const QString &name, const QRect &geometry);
    void bindCombo(QWidget *parent, const QString &name, const QRect &geometry);
    void showList();
    void bindState(QWidget *widget, OptionControl &control);

    OverlayPage &m_page;
    QListWidget *m_list = nullptr;
    bool m_showingList = false;
};
