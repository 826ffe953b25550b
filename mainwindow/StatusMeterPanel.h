#pragma once
// The status meters of the camera view: `ProgressBar`(0) the motion level with its marker
// `pic_max_ausschlag`, `ProgressBar`(1) the capture speed, `ProgressBar`(2) the share of fresh
// pictures in the ring buffer, and `Label2` the pictures per second. Values are 0 to 100.

#include <QPixmap>
#include <QWidget>
#include <array>

class QLabel;

class StatusMeterPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatusMeterPanel(const QPixmap &fill, QWidget *parent = nullptr);

    // Three narrow meters and the marker when saving and motion detection are both on, else
    // the capture and buffer meters wide, without the marker.
    void LayoutStatusMeters(bool threeMeters);
    // The picture that fills the meters ("statusbg.jpg"); empty draws a plain colour.
    void setFill(const QPixmap &fill);
    bool showsThreeMeters() const { return m_three; }

    void setMeter(int index, int value);
    int meter(int index) const { return m_values.at(size_t(index)); }
    // The motion marker's position, 0 to 100 along ProgressBar(0).
    void setMarker(int percent);
    // The rate as the capture step words it (a number, or "max."); the label shows it followed
    // by the unit in the chosen language.
    void setPicsPerSecondText(const QString &text);
    QString picsPerSecondText() const { return m_rate; }
    void setRateUnit(const QString &unit);
    QString shownRate() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect meterRect(int index) const;
    void showRate();

    QPixmap m_fill;
    std::array<int, 3> m_values{};
    int m_marker = 0;
    bool m_three = false;
    QLabel *m_label2;
    QString m_rate = QStringLiteral("0");
    QString m_unit;  // set with the window's other texts once the language is loaded
};
