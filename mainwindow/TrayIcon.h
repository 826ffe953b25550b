#pragma once
// The tray icon (`Tray1`): shown once the main window is up, a restore event on a click and a
// menu event on a right click. Where the desktop offers no tray, the window must never hide
// itself, since nothing could bring it back; isAvailable() tells the window which case it is.

#include <QObject>
#include <QPoint>

class QSystemTrayIcon;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    virtual bool isAvailable() const;
    virtual void showIcon();
    // Asked at the moment the window wants to go to the tray: shows the icon when a tray is
    // there now (it may have appeared after the start) and tells whether the icon is on show.
    virtual bool readyForWindow();
    virtual void removeIcon();
    // 1 while the server runs, 0 when it is stopped.
    virtual void setState(int state);
    bool isShown() const { return m_shown; }
    int state() const { return m_state; }

signals:
    void restoreClicked();
    // The pointer position in screen pixels.
    void menuClicked(QPoint pointerPx);

protected:
    bool m_shown = false;
    int m_state = 0;

private:
    void ensureIcon();
    QSystemTrayIcon *m_icon = nullptr;
};
