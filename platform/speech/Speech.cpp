/*
 * Wraps an optional speech backend so that callers see either a voice list and speech, or silence.
 * `InitSpeech` must run first: it sets the availability flag that `Speak` checks. The loaded
 * settings `SpeechOn` and `SpeakerIndex` choose whether and with which voice `Speak` talks.
 */
#include "platform/speech/Speech.h"

#include <QCoreApplication>

Speech::Speech(std::unique_ptr<SpeechBackend> backend) : m_backend(std::move(backend)) {}

Speech::EngineList Speech::InitSpeech(const bool *stopRequested)
{
    EngineList out;
    m_available = m_backend != nullptr;
    if (!m_available)
        return out;
    out.changed = true;
    // Asks for names 1, 2, … until the backend returns an empty one; three voices end the loop at
    // 4.
    for (int i = 1;; ++i) {
        if (stopRequested && *stopRequested)
            break;
        const QString name = m_backend->engineName(i);
        if (name.isEmpty())
            break;
        out.names << name;
    }
    out.controlsEnabled = !out.names.isEmpty();
    return out;
}

void Speech::Speak(const QString &text)
{
    if (SpeechOn == 0 || !m_available)
        return;
    // Converts the 0-based setting to the backend's 1-based number; an index of -1 or less means
    // no voice, and nothing is spoken.
    const int number = SpeakerIndex + 1;
    if (number <= 0)
        return;
    // Stopping first cuts off any announcement still playing.
    m_backend->stop();
    if (m_backend->currentEngine() != number)
        m_backend->setCurrentEngine(number);
    m_backend->speak(text);
    QCoreApplication::processEvents();
}
