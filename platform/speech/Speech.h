#pragma once
// Spoken announcements: one `Speak` for every caller. A new announcement cuts off the one in
// progress. Speech that cannot start (no audio device, as on a server or in CI) is silent and
// never an error.

#include "platform/speech/SpeechBackend.h"

#include <QString>
#include <QStringList>
#include <memory>

class Speech {
public:
    struct EngineList {
        bool changed = false;    // false: leave the check box and the list as they are
        QStringList names;       // entries of `cmb_speakengines`, in engine order
        bool controlsEnabled = false;
    };

    explicit Speech(std::unique_ptr<SpeechBackend> backend = nullptr);

    // Sets up the engine and lists its voices; call once at the main window's load.
    // `stopRequested` ends the listing early.
    EngineList InitSpeech(const bool *stopRequested = nullptr);
    void Speak(const QString &text);

    bool SpeechAvailable() const { return m_available; }
    int SpeechOn = 0;       // "Sollsound" as loaded
    int SpeakerIndex = 0;   // "Speaker" as loaded, 0-based

private:
    std::unique_ptr<SpeechBackend> m_backend;
    bool m_available = false;
};
