#pragma once
// The capture meters and the pictures-per-second text as values; the main window binds its
// progress bars and label to them. The buffer meter is also the memory of the share of fresh
// pictures at the previous capture.

#include <QObject>
#include <QString>

class StatusMeters : public QObject {
    Q_OBJECT
    Q_PROPERTY(int captureSpeed READ captureSpeed WRITE setCaptureSpeed NOTIFY captureSpeedChanged)
    Q_PROPERTY(int bufferShare READ bufferShare WRITE setBufferShare NOTIFY bufferShareChanged)
    Q_PROPERTY(QString picsPerSecondText READ picsPerSecondText WRITE setPicsPerSecondText
                   NOTIFY picsPerSecondTextChanged)
public:
    using QObject::QObject;

    int captureSpeed() const { return m_captureSpeed; }       // ProgressBar(1), 0..100
    int bufferShare() const { return m_bufferShare; }         // ProgressBar(2), 0..100
    QString picsPerSecondText() const { return m_picsText; }  // Label2

    void setCaptureSpeed(int value)
    {
        if (value != m_captureSpeed) {
            m_captureSpeed = value;
            emit captureSpeedChanged(value);
        }
    }
    void setBufferShare(int value)
    {
        if (value != m_bufferShare) {
            m_bufferShare = value;
            emit bufferShareChanged(value);
        }
    }
    void setPicsPerSecondText(const QString &text)
    {
        if (text != m_picsText) {
            m_picsText = text;
            emit picsPerSecondTextChanged(text);
        }
    }

signals:
    void captureSpeedChanged(int value);
    void bufferShareChanged(int value);
    void picsPerSecondTextChanged(const QString &text);

private:
    int m_captureSpeed = 0;
    int m_bufferShare = 0;
    QString m_picsText;
};
