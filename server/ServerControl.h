#pragma once
// Server start and stop as a whole: the play, stop and wizard buttons' logic and the wizard's
// finish. The windows call these and show what the signals say; the engine parts (listener,
// ring buffer, timers, publishing) are wired in by the program.

#include <QObject>
#include <QString>

class ServerControl : public QObject {
    Q_OBJECT
public:
    explicit ServerControl(QObject *parent = nullptr) : QObject(parent) {}

    virtual bool StartWebcam() { return false; }
    virtual bool StopWebcam() { return false; }

    // The button handlers. `maskColor` is the mask colour under the pointer (255: outside the
    // round button), as the window's hover test last read it.
    virtual void btn_play_Click(quint32 maskColor) { Q_UNUSED(maskColor); }
    virtual void btn_stop_Click(quint32 maskColor) { Q_UNUSED(maskColor); }
    virtual void Command1_Click() {}
    virtual void wizardexit() {}

    bool playLatched() const { return m_playLatched; }
    void setPlayLatched(bool latched) { m_playLatched = latched; }

signals:
    void trayStateChanged(int state);                  // 1 running, 0 stopped
    void playPictureChanged(const QString &fileName);  // e.g. "button_play_gedr.jpg"
    void stopPictureChanged(const QString &fileName);
    void showWizardRequested();
    void configureScriptsRequested();                  // Yes to the "no script active" question
    void logCleared();

protected:
    bool m_playLatched = false;
};
