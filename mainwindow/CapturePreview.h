#pragma once
// The capture control's preview window: shows the control's preview pictures, stretched to
// the window or centred in it as the control's flags say, and follows the control's placement
// (twips at 15 per pixel), stacking and visibility. The main window creates it as a child and
// places nothing itself. It tells the control whether it is on screen, so that no preview
// frames are taken while nobody can see them (the window minimised, in the tray, hidden).

#include "platform/capture/CaptureControl.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class CapturePreview : public QWidget {
    Q_OBJECT
public:
    // The window's size: 4800 x 3600 twips.
    static constexpr int kWidthPx = 320;
    static constexpr int kHeightPx = 240;
    static constexpr int kTwipsPerPixel = 15;

    explicit CapturePreview(j9cap::CaptureControl &control, QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    // Where the picture is drawn inside the window.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOnScreen() const;
    void followWindow();
    void updateWatched();
    void showPicture(const QImage &image);
    void applyPlacement();
    void applyZOrder(int position);

    QPointer<j9cap::CaptureControl> m_control;
    QImage m_picture;
    QPointer<QWidget> m_window;       // the top-level window whose showing is followed
    QPointer<QWindow> m_windowHandle; // and its window-system window
};
