// The notice sounds: played when the file and an output are there; a missing file or a
// computer without audio output is one log row, then silence.
#include "common/AppState.h"
#include "common/EventLog.h"
#include "platform/SoundPlayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSoundPlayer : public QObject {
    Q_OBJECT
private slots:
    // The log is shared application state, so clearing it lets rowCount count only this test's
    // rows.
    void init() { app().log().clear(); }

    void playsAnExistingFile()
    {
        QTemporaryDir dir;
        const QString beep = dir.filePath(QStringLiteral("beep.wav"));
        // An empty file is enough here, since only the file's existence separates this test from
        // missingFileIsOneLogRow.
        QFile(beep).open(QIODevice::WriteOnly);
        auto backend = std::make_unique<FakeSoundBackend>();
        // The player owns the backend after the move. This raw pointer stays usable only while
        // player lives, which covers the checks below.
        FakeSoundBackend *fake = backend.get();
        SoundPlayer player(std::move(backend));
        player.play(beep);
        player.play(beep);
        QCOMPARE(fake->played, (QStringList{beep, beep}));
        QCOMPARE(app().log().rowCount(), 0);
    }

    void missingFileIsOneLogRow()
    {
        QTemporaryDir dir;
        const QString click = dir.filePath(QStringLiteral("Click.wav"));
        auto backend = std::make_unique<FakeSoundBackend>();
        FakeSoundBackend *fake = backend.get();
        SoundPlayer player(std::move(backend));
        // Ten plays of the same missing file give one log row and no prompt.
        for (int i = 0; i < 10; ++i)
            player.play(click);
        QVERIFY(fake->played.isEmpty());
        QCOMPARE(app().log().rowCount(), 1);
        QCOMPARE(app().log().rows().first().message, QStringLiteral("Sound file missing: ") + click);
        QVERIFY(app().scriptedPrompts().asked.isEmpty());
    }

    void noOutputDeviceIsOneLogRow()
    {
        QTemporaryDir dir;
        const QString beep = dir.filePath(QStringLiteral("beep.wav"));
        QFile(beep).open(QIODevice::WriteOnly);
        // Built with false, the backend leaves the player without output, so nothing is played.
        auto backend = std::make_unique<FakeSoundBackend>(false);
        FakeSoundBackend *fake = backend.get();
        SoundPlayer player(std::move(backend));
        player.play(beep);
        player.play(beep);
        QVERIFY(fake->played.isEmpty());
        QCOMPARE(app().log().rowCount(), 1);
        QCOMPARE(app().log().rows().first().message, QStringLiteral("No audio output: sounds are off."));
    }

    void shippedSoundsArePcmWav_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("new viewer") << QStringLiteral("beep.wav");
        QTest::newRow("motion") << QStringLiteral("Click.wav");
    }
    // A canonical WAV header is 44 bytes: RIFF at offset 0, WAVEfmt at 8, and at 20 the format
    // tag, where 1 marks PCM. The size bounds require data past the header and keep each sound
    // under 64 KiB.
    void shippedSoundsArePcmWav()
    {
        QFETCH(QString, name);
        QFile f(QStringLiteral(J9_SOURCE_DIR "/data/") + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(44);
        QVERIFY(head.startsWith("RIFF") && head.mid(8, 8) == "WAVEfmt ");
        QCOMPARE(quint8(head.at(20)), quint8(1));  // PCM
        QVERIFY(f.size() > 44 && f.size() < 64 * 1024);
    }

    void qtBackendCanBeSwitchedOff()
    {
        // With J9_SOUND set to off, even the Qt backend reports no output device; the variable is
        // cleared afterwards.
        qputenv("J9_SOUND", "off");
        QVERIFY(!createQtSoundBackend()->hasOutputDevice());
        qunsetenv("J9_SOUND");
    }
};

QTEST_GUILESS_MAIN(TestSoundPlayer)
#include "tst_soundplayer.moc"
