#pragma once
// The full-screen slide show: a black, borderless window with the slide and an option panel
// (effect list, random effects, stretch, display time, the caption line, Play, Stop, the two
// steps and Exit). A timer drives SlideShowController; each tick composes the slide on the
// off-screen canvas and brings it on screen with the chosen transition. The pictures of the
// slide to show and of those one key away are decoded on worker threads and kept
// (SlideDecoder), named anew after every key and tick. A tick whose picture is not decoded yet
// waits for it without holding the window: the keys act at once, and the slide shows as soon
// as its decode ends.

#include "controls/BlendTransition.h"
#include "viewer/CaptionFrame.h"
#include "viewer/SlideDecoder.h"
#include "viewer/SlideShowController.h"

#include <QStringList>
#include <QWidget>

class DMSlider;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class SlideCanvas;

class frmSlideShow : public QWidget {
    Q_OBJECT
public:
    explicit frmSlideShow(QWidget *parent = nullptr);
    ~frmSlideShow() override;

    // Opens the show on the files of a folder (folderPath ends in "/"), from startIndex, on a
    // canvas of screenSize (the screen's size when empty). False when no show runs after it:
    // the last show's tick has not returned yet, or the show was closed while it opened.
    bool startShow(const QString &folderPath, const QStringList &files, int startIndex,
                   QSize screenSize = {});

    void cmd_play_Click();
    void cmd_stop_Click();
    void cmd_back_Click();
    void cmd_for_Click();
    void cmd_exit_Click();
    void VScroll1_Change(double newvalue);
    // One tick of the slide timer (the timer calls it; tests may too).
    void Timer1_Timer();

    SlideShowController &controller() { return m_show; }
    SlideCanvas *slide() const { return m_image1; }
    const QImage &composed() const { return m_picture2; }
    // The caption line with the whole name; its frame shows it with the name cut with "…"
    // where the line does not fit.
    QString captionLine() const;
    QGroupBox *captionFrame() const { return m_frame2; }
    QString displayTimeText() const;
    QComboBox *effectList() const { return m_combo1; }
    QCheckBox *randomEffects() const { return m_check1; }
    QCheckBox *stretchPicture() const { return m_check2; }
    DMSlider *displaySlider() const { return m_vscroll1; }
    QFrame *panel() const { return m_framePanel; }
    bool stepButtonsEnabled() const;
    int ticks() const { return m_ticks; }
    const SlideDecoder &decoder() const { return m_decoder; }
    SlideDecoder &decoder() { return m_decoder; }
    // A tick found its picture still being decoded and waits for it.
    bool waitingForSlide() const { return m_waitingForSlide; }

signals:
    void closed();
    // Every listed file was passed over without a slide to show; the show has stopped.
    void nothingToShow();
    void slideShown(int index);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildPanel();
    void Form_Load();
    void syncTimer();
    void showSlide(int index);
    // Names the slides to decode and keep: the one to show and those one key away.
    void updateWanted();
    void updateWantedSoon();
    bool nextSlideReady();
    void slideDecoded();
    void togglePanel();
    void restretch();
    void setCaption(const QString &name, const QString &rest);
    void fitCaption();
    QString filePath(int index) const;

    SlideShowController m_show;
    SlideDecoder m_decoder;
    BlendRandom m_random;  // never seeded: each run repeats the same block orders and picks
    QString m_folderPath;
    QStringList m_files;
    QImage m_picture2;  // the composed slide, source of every transition
    QImage m_current;   // the picture of the slide on screen, as decoded
    QSize m_screen;
    QString m_captionName;  // "Name: " and the name without its extension
    QString m_captionRest;  // the format and the position
    bool m_closing = false;
    bool m_opening = false;  // the show's window yields once before the show begins
    bool m_waitingForSlide = false;
    bool m_wantedPending = false;
    int m_timerGeneration = -1;
    int m_ticks = 0;

    SlideCanvas *m_image1 = nullptr;
    QTimer *m_timer1 = nullptr;
    QFrame *m_framePanel = nullptr;
    QComboBox *m_combo1 = nullptr;
    QCheckBox *m_check1 = nullptr;
    QCheckBox *m_check2 = nullptr;
    DMSlider *m_vscroll1 = nullptr;
    QLabel *m_label2 = nullptr;
    CaptionFrame *m_frame2 = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_for = nullptr;
    QPushButton *m_exit = nullptr;
};
