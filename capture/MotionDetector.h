#pragma once
// The motion test. Each frame is reduced to one number, its count of distinct colours; a
// frame whose count differs from the previous frame's by more than the sensitivity share of
// its own count is a motion. The meter values are kept here for the main window's motion
// meter.

#include <QImage>
#include <QObject>
#include <functional>
#include <vector>

struct MotionSettings {
    int SavePicture = 0;       // 1: pictures are saved
    int MovementPerCent = 10;  // sensitivity; 0 or less counts as 1
    int MovementSound = 0;     // non-zero: the alert sound plays on motion
};

class MotionDetector : public QObject {
    Q_OBJECT
    Q_PROPERTY(int meterValue READ meterValue NOTIFY meterChanged)
    Q_PROPERTY(int meterMaximum READ meterMaximum NOTIFY meterChanged)
public:
    explicit MotionDetector(QObject *parent = nullptr);

    void setSettings(const MotionSettings &settings) { m_settings = settings; }
    // Wired by the program: saving the live frame and the alert sound.
    std::function<void()> saveCurrentPicture;
    std::function<void(bool play)> playAlertSound;

    // True when the frame counts as a motion.
    bool DetectMotion(const QImage &frame);

    // Distinct RGB values of an image (alpha ignored).
    int distinctColours(const QImage &image);

    // The server stop empties the motion meter.
    void resetMeter()
    {
        m_meterValue = 0;
        emit meterChanged();
    }

    int meterValue() const { return m_meterValue; }      // ProgressBar(0).Value
    int meterMaximum() const { return m_meterMaximum; }  // ProgressBar(0).Max

    // The previous frame's count; 0 means none yet. Kept across server stops and starts.
    int MotionPrevLevel = 0;

signals:
    void meterChanged();

private:
    MotionSettings m_settings;
    std::vector<quint64> m_seen;  // one bit per 24-bit colour
    int m_meterValue = 0;
    int m_meterMaximum = 100;
};
