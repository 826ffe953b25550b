#pragma once
// The set-up wizard's window: a fixed, framed window with the side picture, one of five pages
// and the Next and Cancel buttons. It shows what WizardFlow holds and forwards the user's
// clicks; it is not modal, and closing it in any way ends the wizard.

#include "startup/WizardFlow.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class my_Combo;
class my_button;
class xp_canvas;

class frmWizard_D : public QWidget {
    Q_OBJECT
public:
    explicit frmWizard_D(WizardHooks hooks, QWidget *parent = nullptr);
    ~frmWizard_D() override;

    WizardFlow &flow() { return m_flow; }

    // For tests and the hover texts: the controls by their names.
    my_button *nextButton() const { return m_next; }
    my_button *cancelButton() const { return m_cancel; }
    QCheckBox *yuv2Box() const { return m_yuv2; }
    QCheckBox *uyvyBox() const { return m_uyvy; }
    QCheckBox *routerBox() const { return m_router; }
    QCheckBox *startBox() const { return m_start; }
    QListWidget *addressList() const { return m_addressList; }
    QLineEdit *internetBox() const { return m_internet; }
    QLabel *lookupNote() const { return m_lookupNote; }
    QGroupBox *page(int step) const { return m_pages.at(step - 1); }
    QTimer *testPictureTimer() const { return m_timer; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildWindow();
    QGroupBox *buildPage(const char *frameKey, int step);
    QWidget *buildIntroPage();
    void buildDriverPage(QGroupBox *page);
    void buildPreparationPage(QGroupBox *page);
    void buildNetworkPage(QGroupBox *page);
    void buildFinishPage(QGroupBox *page);
    QLabel *label(QWidget *parent, const char *key, const QRect &twips, int style = 0);
    my_button *button(QWidget *parent, const QString &caption, const QRect &pixels);

    void showStep(int step);
    void applyCaptions();
    void showColourBoxes();
    void showDrivers();
    void showTestPictures();
    void showNetwork();
    void finishClose();

    WizardFlow m_flow;
    xp_canvas *m_frame = nullptr;
    std::array<QGroupBox *, WizardFlow::kSteps> m_pages{};
    QList<QLabel *> m_captionLabels;
    my_button *m_next = nullptr;
    my_button *m_cancel = nullptr;
    my_button *m_format = nullptr;
    my_button *m_refresh = nullptr;
    my_Combo *m_drivers = nullptr;
    QLabel *m_driverPicture = nullptr;
    QLabel *m_capturePicture = nullptr;
    QCheckBox *m_yuv2 = nullptr;
    QCheckBox *m_uyvy = nullptr;
    QListWidget *m_addressList = nullptr;
    QLabel *m_onlineLabel = nullptr;
    QLabel *m_lookupNote = nullptr;
    QLineEdit *m_internet = nullptr;
    QCheckBox *m_router = nullptr;
    QCheckBox *m_start = nullptr;
    QTimer *m_timer = nullptr;
    bool m_showing = false;  // a flow change is being shown: the controls' own signals are ignored
};
