#pragma once
// What the program needs of a text-to-speech engine: numbered voices ("engines", 1-based),
// the current one, stop and speak. The real one is eSpeak NG; tests use FakeSpeechBackend.

#include <QString>
#include <QStringList>
#include <memory>

class SpeechBackend {
public:
    virtual ~SpeechBackend() = default;
    // Empty when there is no engine with that number.
    virtual QString engineName(int number) = 0;
    virtual int currentEngine() = 0;
    virtual void setCurrentEngine(int number) = 0;
    virtual void stop() = 0;
    virtual void speak(const QString &text) = 0;
};

// eSpeak NG playing through the default audio device. Returns nullptr when it cannot start
// (no library data, no audio device, or J9_SPEECH=off): speech is then unavailable.
std::unique_ptr<SpeechBackend> createEspeakBackend();

// Records what it is asked; voices are given by name.
class FakeSpeechBackend : public SpeechBackend {
public:
    explicit FakeSpeechBackend(QStringList voices = {}) : m_voices(std::move(voices)) {}
    QString engineName(int number) override
    {
        return number >= 1 && number <= m_voices.size() ? m_voices.at(number - 1) : QString();
    }
    int currentEngine() override { return m_current; }
    void setCurrentEngine(int number) override
    {
        m_current = number;
        ++engineSets;
    }
    void stop() override { ++stops; }
    void speak(const QString &text) override { spoken << text; }

    QStringList spoken;
    int stops = 0;
    int engineSets = 0;

private:
    QStringList m_voices;
    int m_current = 1;
};
