/*
 * Reduces each frame to a count of its distinct colours and compares that count with the previous
 * frame's. It then sets the meter value and maximum, emits meterChanged, and on motion calls the
 * save and sound hooks.
 */
#include "capture/MotionDetector.h"

#include "common/EventLog.h"
#include "common/Numbers.h"

#include <cstdlib>

MotionDetector::MotionDetector(QObject *parent) : QObject(parent) {}

int MotionDetector::distinctColours(const QImage &image)
{
    if (image.isNull())
        return 0;
    // Any other format is converted to an RGB32 copy first.
    const QImage rgb = (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        ? image : image.convertToFormat(QImage::Format_RGB32);
    // 2^24/64 = 262144 words, one bit per colour (2 MiB), cleared on every call.
    m_seen.assign((1u << 24) / 64, 0);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const quint32 colour = row[x] & 0xFFFFFFu;
            // The high bits pick the word and the low 6 bits pick the bit; for example, colour 65
            // is word 1, bit 1.
            quint64 &word = m_seen[colour >> 6];
            const quint64 bit = quint64(1) << (colour & 63);
            if (!(word & bit)) {
                word |= bit;
                ++count;
            }
        }
    }
    return count;
}

bool MotionDetector::DetectMotion(const QImage &frame)
{
    const int measure = distinctColours(frame);
    // The first frame is compared with itself, so its diff is 0.
    if (MotionPrevLevel == 0)
        MotionPrevLevel = measure;
    const int s = m_settings.MovementPerCent <= 0 ? 1 : m_settings.MovementPerCent;
    // Example: 5000 colours at 10 per cent gives threshold 500 and maximum 500*60/10 = 3000, so
    // the threshold fills 10/60 of the meter.
    const long long threshold = j9::roundToInt(double(qint64(measure) * s) / 100.0);
    m_meterMaximum = int(j9::roundToInt(double(threshold * 60) / double(s)));
    const long long diff = std::llabs(qint64(measure) - MotionPrevLevel);
    // The meter is capped at the threshold, and a diff of 0 shows as 1.
    m_meterValue = int(diff > threshold ? threshold : (diff == 0 ? 1 : diff));
    emit meterChanged();
    const bool motion = diff > threshold;
    if (motion) {
        if (m_settings.SavePicture == 1 && saveCurrentPicture)
            saveCurrentPicture();
        if (playAlertSound)
            playAlertSound(m_settings.MovementSound != 0);
        LogStatus(QStringLiteral("Movement detected !!"));
    }
    MotionPrevLevel = measure;
    return motion;
}
