#pragma once
// The request window: a small tool window with the count-down bar, the four status texts and
// the Cancel button. It only shows the state of `WebRequestWindow` and forwards Cancel; the
// model decides when it is visible (only while the main window is).

#include <QWidget>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class WebRequestWindow;

class frmBrowser : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is the window it centres on; it may be null.
    frmBrowser(WebRequestWindow &model, QWidget *mainWindow);

    QPushButton *cancelButton() const { return m_cancel; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *statusLabel(int index) const;

private:
    void buildControls();
    void centreOnMainWindow();
    void applyVisibility(bool visible);

    WebRequestWindow &m_model;
    QWidget *m_mainWindow;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_caption = nullptr;
    std::array<QLabel *, 4> m_labels{};
};
