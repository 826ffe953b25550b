/*
 * Checks when Speech hands text to its backend, using FakeSpeechBackend, which is built from a
 * list of engine names and counts spoken texts, stops and engine changes. Each test moves the
 * backend into Speech and calls InitSpeech, then sets SpeechOn and SpeakerIndex before calling
 * Speak. Speech without a backend, or with no engines, must stay silent and report its controls
 * off.
 */
#include "platform/speech/Speech.h"

#include <QTest>

class TestSpeech : public QObject {
    Q_OBJECT
private slots:
    // SpeechOn is an int where 0 means off; a SpeakerIndex of -1 means no engine is chosen.
    void speaksOnlyWhenOnAndChosen_data()
    {
        QTest::addColumn<int>("speechOn");
        QTest::addColumn<int>("speaker");
        QTest::addColumn<bool>("spoken");
        QTest::newRow("off") << 0 << 0 << false;
        QTest::newRow("nothing selected") << 1 << -1 << false;
        QTest::newRow("first engine") << 1 << 0 << true;
    }
    void speaksOnlyWhenOnAndChosen()
    {
        QFETCH(int, speechOn);
        QFETCH(int, speaker);
        QFETCH(bool, spoken);
        auto backend = std::make_unique<FakeSpeechBackend>(QStringList{QStringLiteral("a")});
        FakeSpeechBackend *fake = backend.get();
        Speech s(std::move(backend));
        s.InitSpeech();
        s.SpeechOn = speechOn;
        s.SpeakerIndex = speaker;
        s.Speak(QStringLiteral("Options"));
        QCOMPARE(fake->spoken.size(), spoken ? 1 : 0);
        // Each spoken text comes with one stop, and a silent case with none.
        QCOMPARE(fake->stops, spoken ? 1 : 0);
    }

    void engineSetOnlyWhenItDiffers()
    {
        auto backend = std::make_unique<FakeSpeechBackend>(QStringList{QStringLiteral("a"), QStringLiteral("b")});
        FakeSpeechBackend *fake = backend.get();
        Speech s(std::move(backend));
        s.InitSpeech();
        s.SpeechOn = 1;
        s.SpeakerIndex = 0;
        s.Speak(QStringLiteral("one"));
        // Index 0 needs no engine change, so the first change happens only on switching to 1, and
        // not again on the repeat.
        QCOMPARE(fake->engineSets, 0);
        s.SpeakerIndex = 1;
        s.Speak(QStringLiteral("two"));
        s.Speak(QStringLiteral("three"));
        QCOMPARE(fake->engineSets, 1);
        QCOMPARE(fake->stops, 3);  // each announcement cuts off the one before
    }

    void engineList()
    {
        Speech none;
        const Speech::EngineList unavailable = none.InitSpeech();
        QVERIFY(!unavailable.changed);
        QVERIFY(!none.SpeechAvailable());
        none.SpeechOn = 1;
        none.Speak(QStringLiteral("silent"));  // no backend: nothing happens, no crash

        Speech empty(std::make_unique<FakeSpeechBackend>());
        const Speech::EngineList noEngines = empty.InitSpeech();
        QVERIFY(noEngines.changed);
        QVERIFY(!noEngines.controlsEnabled);

        Speech three(std::make_unique<FakeSpeechBackend>(QStringList{"x", "y", "z"}));
        QCOMPARE(three.InitSpeech().names, (QStringList{"x", "y", "z"}));

        // With the stop flag set to true, InitSpeech leaves the controls off even when an engine
        // exists.
        bool stop = true;
        Speech stopped(std::make_unique<FakeSpeechBackend>(QStringList{"x"}));
        QVERIFY(!stopped.InitSpeech(&stop).controlsEnabled);
    }
};

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
