#pragma once
// The start-up window `Splash`: a borderless picture, centred, not in the task bar, with the
// progress bar `ProgressBar1` that the system inventory drives.

#include <QPixmap>
#include <QWidget>

class SplashProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaximum = 340;
    explicit SplashProgress(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    // The inventory raises the maximum to the length of the installer log.
    int maximum() const { return m_maximum; }
    void setMaximum(int maximum);
    QString text() const { return m_text; }
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_value = 0;
    int m_maximum = kMaximum;
    QString m_text;
};

class Splash : public QWidget {
    Q_OBJECT
public:
    explicit Splash(QWidget *parent = nullptr);

    // Loads the start-up picture; a missing file leaves a plain picture of the same size.
    void loadPicture(const QString &path);
    // The window becomes exactly the picture, centred on the screen.
    void fitToPicture();
    SplashProgress *ProgressBar1() const { return m_progress; }
    bool hasPicture() const { return m_hasPicture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    bool m_hasPicture = false;
    SplashProgress *m_progress;
};
