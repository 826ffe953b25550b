#include "platform/SoundPlayer.h"

#include "common/EventLog.h"
#include "common/Messages.h"

#include <QFile>
#include <QHash>
#include <QUrl>

#ifdef J9_HAVE_QTMULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

namespace {

#ifdef J9_HAVE_QTMULTIMEDIA
// One loaded effect per file: loading decodes the whole file, and a motion alert may come
// with every frame.
class QtSoundBackend : public SoundBackend {
public:
    ~QtSoundBackend() override { qDeleteAll(m_effects); }
    bool hasOutputDevice() override
    {
        // The sound system is asked only once a sound is wanted, not at every start, and the
        // answer is kept (asking at every alert costs more than the alert) and renewed when
        // outputs come or go.
        if (!m_devices) {
            m_devices = std::make_unique<QMediaDevices>();
            m_hasDevice = !QMediaDevices::audioOutputs().isEmpty();
            QObject::connect(m_devices.get(), &QMediaDevices::audioOutputsChanged, m_devices.get(),
                             [this] { m_hasDevice = !QMediaDevices::audioOutputs().isEmpty(); });
        }
        return m_hasDevice;
    }
    void play(const QString &path) override
    {
        QSoundEffect *&effect = m_effects[path];
        if (!effect) {
            effect = new QSoundEffect;
            effect->setSource(QUrl::fromLocalFile(path));
        }
        effect->play();
    }

private:
    std::unique_ptr<QMediaDevices> m_devices;
    bool m_hasDevice = false;
    QHash<QString, QSoundEffect *> m_effects;
};
#endif

class NoSoundBackend : public SoundBackend {
public:
    bool hasOutputDevice() override { return false; }
    void play(const QString &) override {}
};

} // namespace

std::unique_ptr<SoundBackend> createQtSoundBackend()
{
#ifdef J9_HAVE_QTMULTIMEDIA
    if (qEnvironmentVariable("J9_SOUND") != QStringLiteral("off"))
        return std::make_unique<QtSoundBackend>();
#endif
    return std::make_unique<NoSoundBackend>();
}

SoundPlayer::SoundPlayer(std::unique_ptr<SoundBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<NoSoundBackend>())
{
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(const QString &path)
{
    if (!QFile::exists(path)) {
        if (!m_missingLogged.contains(path)) {
            m_missingLogged.insert(path);
            LogStatus(Messages::text("SoundFileMissing", "Sound file missing: %1").arg(path));
        }
        return;
    }
    m_missingLogged.remove(path);
    if (!m_backend->hasOutputDevice()) {
        if (!m_noDeviceLogged) {
            m_noDeviceLogged = true;
            LogStatus(Messages::text("NoAudioOutput", "No audio output: sounds are off."));
        }
        return;
    }
    m_backend->play(path);
}
