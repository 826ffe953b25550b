#pragma once
// The notice sounds ("beep.wav" for a new viewer, "Click.wav" for motion), played without
// waiting. The real output is Qt Multimedia; tests use FakeSoundBackend. A computer without an
// audio output, or a sound file that is missing, costs one line in the event log and then
// silence: a notice must never turn into a message box or a stream of log rows.

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual bool hasOutputDevice() = 0;
    // Starts the file and returns at once.
    virtual void play(const QString &path) = 0;
};

// Qt Multimedia's sound effects on the default output. With J9_SOUND=off, or when the program
// was built without Qt Multimedia, it reports no output device.
std::unique_ptr<SoundBackend> createQtSoundBackend();

class FakeSoundBackend : public SoundBackend {
public:
    explicit FakeSoundBackend(bool device = true) : m_device(device) {}
    bool hasOutputDevice() override { return m_device; }
    void play(const QString &path) override { played << path; }
    QStringList played;

private:
    bool m_device;
};

class SoundPlayer {
public:
    explicit SoundPlayer(std::unique_ptr<SoundBackend> backend);
    ~SoundPlayer();

    // Plays the file when it exists and an output device is there.
    void play(const QString &path);

private:
    std::unique_ptr<SoundBackend> m_backend;
    bool m_noDeviceLogged = false;
    QSet<QString> m_missingLogged;
};
