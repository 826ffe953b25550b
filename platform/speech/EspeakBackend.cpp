/*
 * Drives eSpeak NG as the speech backend, limited to voices whose first language is English or
 * German. `createEspeakBackend` initialises the library and filters its voice list. It then hands
 * the names to `EspeakBackend`, which numbers them from 1. The backend terminates the library when
 * it is destroyed, so at most one should exist at a time.
 */
#include "platform/speech/SpeechBackend.h"

#ifdef J9_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

#include <QVector>

namespace {

#ifdef J9_HAVE_ESPEAK
// The voices offered are the English and German ones: eSpeak has well over a hundred, and a
// list of them all would bury the two languages the program speaks.
class EspeakBackend : public SpeechBackend {
public:
    explicit EspeakBackend(QVector<QByteArray> voices) : m_voices(std::move(voices)) {}
    // Pairs with the successful `espeak_Initialize` in `createEspeakBackend`.
    ~EspeakBackend() override { espeak_Terminate(); }

    QString engineName(int number) override
    {
        return number >= 1 && number <= m_voices.size() ? QString::fromUtf8(m_voices.at(number - 1)) : QString();
    }
    int currentEngine() override { return m_current; }
    void setCurrentEngine(int number) override
    {
        if (number < 1 || number > m_voices.size())
            return;
        // The current number changes only when eSpeak accepts the voice; on failure the previous
        // voice stays current.
        if (espeak_SetVoiceByName(m_voices.at(number - 1).constData()) == EE_OK)
            m_current = number;
    }
    void stop() override { espeak_Cancel(); }
    void speak(const QString &text) override
    {
        const QByteArray utf8 = text.toUtf8();
        // The size counts the terminating NUL; synthesis starts at character position 0 with no
        // end position.
        espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     nullptr);
    }

private:
    QVector<QByteArray> m_voices;
    // Zero matches no voice number, so the first `Speak` always sets a voice.
    int m_current = 0;
};
#endif

} // namespace

std::unique_ptr<SpeechBackend> createEspeakBackend()
{
#ifdef J9_HAVE_ESPEAK
    // Checked before initialising, so an "off" setting never touches the audio device.
    if (qEnvironmentVariable("J9_SPEECH") == QStringLiteral("off"))
        return nullptr;
    if (espeak_Initialize(AUDIO_OUTPUT_PLAYBACK, 0, nullptr, 0) < 0)
        return nullptr;
    QVector<QByteArray> voices;
    const espeak_VOICE **list = espeak_ListVoices(nullptr);
    for (int i = 0; list && list[i]; ++i) {
        // Only the first language entry is checked: a voice whose English or German entry comes
        // later is left out.
        const char *langs = list[i]->languages;  // priority byte, then a name; several may follow
        const QByteArray lang = langs ? QByteArray(langs + 1) : QByteArray();
        if (lang.startsWith("en") || lang.startsWith("de"))
            voices << QByteArray(list[i]->name);
    }
    // Without a voice to offer, the library is shut down again here, because no backend will exist
    // to do it.
    if (voices.isEmpty()) {
        espeak_Terminate();
        return nullptr;
    }
    return std::make_unique<EspeakBackend>(std::move(voices));
#else
    return nullptr;
#endif
}
