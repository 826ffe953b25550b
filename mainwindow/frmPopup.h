#pragma once
// The new-viewer notice `frmPopup`: a small shaped window without a frame, above all others at
// the lower right of the screen, that shows the [Tray_Popup] "Info" text for six seconds. The
// server's admission and send-complete handlers show it only while `PopupShowing` is false, so
// one notice shows at a time. It plays "beep.wav" when "User_Sound" is 1.

#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

class frmPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 6000;

    struct Env {
        std::function<QString()> infoText = [] { return QString(); };
        std::function<int()> userSound = [] { return 0; };
        // Plays a file without waiting (the program's sound player).
        std::function<void(const QString &path)> playSound = [](const QString &) {};
        // The whole screen in pixels; the default is the primary screen's.
        std::function<QRect()> screenGeometry;
        QImage skin;  // "popup.png"; without it a plain rounded box stands in
    };

    explicit frmPopup(Env env, QWidget *parent = nullptr);

    // Placement and shape, as the window's load does them.
    void Form_Load();
    void ShowPopup();
    void Timer1_Timer();

    // Where the window's top-left corner goes on a screen of that geometry (pixels): 2400
    // twips left of its right edge and 1000 twips above its bottom edge.
    static QPoint placement(const QRect &screen);

    QTimer &Timer1() { return m_timer1; }
    QLabel *label1() const { return m_label1; }
    QLabel *label2() const { return m_label2; }

private:
    QImage skinPicture() const;

    Env m_env;
    QTimer m_timer1;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
};
