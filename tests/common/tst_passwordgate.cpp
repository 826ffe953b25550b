// The password gates: the switch values, the exact comparison, an empty stored password,
// hashed and legacy plain values, a fresh answer at every prompt, and the refusal of a gate
// that is on while no prompt window exists.
#include "common/AppState.h"
#include "common/PasswordGate.h"
#include "common/PasswordHash.h"
#include "common/SettingsStore.h"

#include <QTest>

class TestPasswordGate : public QObject {
    Q_OBJECT
private slots:
    // Both global stores are reset, so every test starts from default switches and empty
    // passwords.
    void init()
    {
        AppState::resetForTests();
        SettingsStore::resetForTests();
    }

    // Only a switch value of 1 turns a gate on. Plain passwords must match exactly, including case
    // and trailing blanks. An empty stored password accepts only an empty answer. A hash is
    // checked against the typed text, so typing the hash string itself fails. A value with the
    // hash prefix but a broken body is refused even when typed exactly.
    void decision_data()
    {
        QTest::addColumn<int>("gateSwitch");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("off") << 0 << "Secret" << "wrong" << true;
        QTest::newRow("other number is not on") << 2 << "Secret" << "wrong" << true;
        QTest::newRow("exact") << 1 << "Secret" << "Secret" << true;
        QTest::newRow("case matters") << 1 << "Secret" << "secret" << false;
        QTest::newRow("trailing blank must be typed") << 1 << "pass " << "pass" << false;
        QTest::newRow("trailing blank typed") << 1 << "pass " << "pass " << true;
        QTest::newRow("empty stored, empty typed") << 1 << "" << "" << true;
        QTest::newRow("empty stored, something typed") << 1 << "" << "x" << false;
        // 1000 iterations keep the data rows fast. `verify` reads the count from the stored value.
        const QString hash = PasswordHash::make(QStringLiteral("Geheim 1"), 1000);
        QTest::newRow("hash, right") << 1 << hash << "Geheim 1" << true;
        QTest::newRow("hash, wrong") << 1 << hash << "geheim 1" << false;
        QTest::newRow("hash text typed") << 1 << hash << hash << false;
        QTest::newRow("malformed hash") << 1 << "$j9pbkdf2-sha256$x$y" << "$j9pbkdf2-sha256$x$y" << false;
    }

    void decision()
    {
        QFETCH(int, gateSwitch);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, allowed);
        QCOMPARE(PasswordGate::allows(gateSwitch, stored, typed), allowed);
    }

    // Two hashes of the same password differ, so each gets its own salt. Without a count, the
    // prefix shows 100000 iterations.
    void hashesAreSaltedAndStrong()
    {
        const QString a = PasswordHash::make(QStringLiteral("pw"));
        const QString b = PasswordHash::make(QStringLiteral("pw"));
        QVERIFY(a != b);
        QVERIFY(a.startsWith(QStringLiteral("$j9pbkdf2-sha256$100000$")));
        QVERIFY(PasswordHash::verify(a, QStringLiteral("pw")));
    }

    // The prompt hands out queued answers. "Secret" passes, and the following empty answer counts
    // as a cancel. The restore gate is still off after the reset, so it passes. With an empty
    // `MaxPassword`, an empty answer is accepted.
    void gatesAskOnlyWhenOnAndStartEmpty()
    {
        PasswordGate gate;
        QStringList answers{QStringLiteral("Secret"), QString()};
        int prompts = 0;
        gate.setPrompt([&] {
            ++prompts;
            // Every prompt starts without the earlier answer.
            if (!gate.LoginText.isEmpty())
                qFatal("the earlier answer was kept");
            return answers.takeFirst();
        });
        SettingsMirror &m = settings().mirror;
        m.OptionPass = 0;
        QVERIFY(gate.CheckOptionsPassword());
        QCOMPARE(prompts, 0);
        m.OptionPass = 1;
        m.OptionPassword = QStringLiteral("Secret");
        QVERIFY(gate.CheckOptionsPassword());
        QVERIFY(!gate.CheckOptionsPassword());  // cancelled: the empty text
        QCOMPARE(prompts, 2);
        // The restore gate reads its own pair.
        QVERIFY(gate.CheckRestorePassword());
        m.MaxPass = 1;
        m.MaxPassword = QString();
        answers << QString();
        QVERIFY(gate.CheckRestorePassword());
    }

    // With the gate on and no prompt set, the check refuses. With it off, the check passes without
    // asking.
    void setGateRefusesWithoutAPromptWindow()
    {
        PasswordGate gate;
        settings().mirror.MaxPass = 1;
        QVERIFY(!gate.CheckRestorePassword());
        settings().mirror.MaxPass = 0;
        QVERIFY(gate.CheckRestorePassword());
    }
};

QTEST_MAIN(TestPasswordGate)
#include "tst_passwordgate.moc"
