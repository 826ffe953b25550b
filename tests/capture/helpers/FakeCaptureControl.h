/*
 * Tests set the public fields first and read calls afterwards. Each driver switch, grab, dialog,
 * preview or rate call appends an entry such as "driver:2", "grab" or "formatDialog". grabFrame
 * counts every call and returns false for a driver in deliversNothing. Otherwise it emits the
 * stored frame either at once or from a zero-delay timer, as timing chooses.
 */
#pragma once
// A capture control for the engine's tests: scripted drivers (some refuse to connect, some
// deliver nothing), a fixed frame, a chosen frame-event timing, and a record of the calls.

#include "platform/capture/CaptureControl.h"

#include <QSet>
#include <QStringList>
#include <QTimer>

class FakeCaptureControl : public j9cap::CaptureControl {
    Q_OBJECT
public:
    QStringList names;
    QSet<int> refusesToConnect;
    QSet<int> deliversNothing;
    int current = 0;
    int grabs = 0;
    j9cap::CaptureStatus captureStatus{true, 4, 2};
    std::optional<BitmapInfoHeader> format = BitmapInfoHeader{4, 2, 16, 0, 16};
    j9cap::DeliveredFrame frame;
    j9cap::FrameEventTiming timing = j9cap::FrameEventTiming::DuringGrab;
    bool hasFormatDialog = false;
    bool hasSourceDialog = false;
    QStringList calls;

    int driverCount() const override { return int(names.size()); }
    QString driverName(int index = -1) const override
    {
        // The default -1 names the current driver; any index outside names gives an empty string.
        const int i = index < 0 ? current : index;
        return i >= 0 && i < names.size() ? names[i] : QString();
    }
    QString driverVersion(int) const override { return QStringLiteral("1.0"); }
    int driverIndex() const override { return current; }
    // The call is recorded before any check, so refused switches also appear in calls. On failure,
    // current keeps its driver. For example, with two names and refusesToConnect {1},
    // setDriverIndex(1) logs "driver:1", fails and leaves current at 0.
    j9cap::CaptureResult setDriverIndex(int index) override
    {
        calls << QStringLiteral("driver:%1").arg(index);
        if (index < 0 || index >= names.size())
            return j9cap::CaptureResult::failure(380, QStringLiteral("Invalid property value"));
        if (refusesToConnect.contains(index))
            return j9cap::CaptureResult::failure(1, QStringLiteral("cannot open"));
        current = index;
        return {};
    }
    bool grabFrame() override
    {
        ++grabs;
        calls << QStringLiteral("grab");
        if (deliversNothing.contains(current))
            return false;
        // When frameDelivery() is false, the grab is still counted and returns true but emits
        // nothing.
        if (frameDelivery()) {
            if (timing == j9cap::FrameEventTiming::DuringGrab)
                emitFrame();
            else
                QTimer::singleShot(0, this, [this] { emitFrame(); });
        }
        return true;
    }
    void emitFrame() { emit frameEvent({frame.bytes.data(), uint32_t(frame.bytes.size()), frame.header}); }
    j9cap::CaptureStatus status() const override { return captureStatus; }
    std::optional<BitmapInfoHeader> videoFormat() const override { return format; }
    // Never writes a file, so code that reads the saved bitmap back finds none.
    bool saveFrameAsBitmap(const QString &) override { return false; }
    bool showFormatDialog() override { calls << QStringLiteral("formatDialog"); return hasFormatDialog; }
    bool showSourceDialog() override { calls << QStringLiteral("sourceDialog"); return hasSourceDialog; }
    bool showDisplayDialog() override { calls << QStringLiteral("displayDialog"); return false; }
    void setPreview(bool on) override
    {
        m_preview = on;
        calls << QStringLiteral("preview:%1").arg(on);
    }
    // Every rate is logged, but only a positive one replaces m_previewRate; 0 or -5 leave it
    // unchanged.
    void setPreviewRate(int fps) override
    {
        calls << QStringLiteral("rate:%1").arg(fps);
        if (fps > 0)
            m_previewRate = fps;
    }
};
