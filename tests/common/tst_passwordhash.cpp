// The password gates with stored hashes: the switch values, the exact comparison, an empty
// stored password, hashed and legacy plain values, and the prompt asked only for a gate that
// is on.
#include "common/AppState.h"
#include "common/PasswordGates.h"
#include "common/PasswordHash.h"
#include "common/SettingsStore.h"

#include <QTest>

// Runs the decide cases against stored hashes as well as plain values, and checks that
// CheckOptionsPassword and CheckRestorePassword prompt only when their switch is on.
class TestPasswordHash : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        AppState::resetForTests();
        SettingsStore::resetForTests();
    }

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
        // Comparison is exact on both sides: a stored trailing blank is not trimmed, so the typed
        // text must carry it too.
        QTest::newRow("trailing blank must be typed") << 1 << "pass " << "pass" << false;
        QTest::newRow("trailing blank typed") << 1 << "pass " << "pass " << true;
        QTest::newRow("empty stored, empty typed") << 1 << "" << "" << true;
        QTest::newRow("empty stored, something typed") << 1 << "" << "x" << false;
        const QString hash = PasswordHash::make(QStringLiteral("Geheim 1"), 1000);
        QTest::newRow("hash, right") << 1 << hash << "Geheim 1" << true;
        QTest::newRow("hash, wrong") << 1 << hash << "geheim 1" << false;
        // Typing the stored hash text itself is refused, so a recognised hash is never compared as
        // plain text.
        QTest::newRow("hash text typed") << 1 << hash << hash << false;
        // A value with the hash prefix that does not parse refuses even its own text, rather than
        // falling back to a plain comparison.
        QTest::newRow("malformed hash") << 1 << "$j9pbkdf2-sha256$x$y" << "$j9pbkdf2-sha256$x$y" << false;
    }

    void decision()
    {
        QFETCH(int, gateSwitch);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, allowed);
        QCOMPARE(PasswordGates::decide(gateSwitch, stored, std::optional<QString>(typed)), allowed);
    }

    void hashesAreSaltedAndStrong()
    {
        const QString a = PasswordHash::make(QStringLiteral("pw"));
        const QString b = PasswordHash::make(QStringLiteral("pw"));
        // Two hashes of one password differ, yet each still verifies.
        QVERIFY(a != b);
        QVERIFY(a.startsWith(QStringLiteral("$j9pbkdf2-sha256$100000$")));
        QVERIFY(PasswordHash::verify(a, QStringLiteral("pw")));
    }

    void gatesAskOnlyWhenOn()
    {
        // Answers are handed out in order, one per prompt.
        QList<std::optional<QString>> answers{QStringLiteral("Secret"), std::nullopt};
        int prompts = 0;
        settings().hooks.askPassword = [&](const auto &) {
            ++prompts;
            return answers.takeFirst();
        };
        SettingsMirror &m = settings().mirror;
        m.OptionPass = 0;
        QVERIFY(CheckOptionsPassword());
        // Switch 0 opens without prompting.
        QCOMPARE(prompts, 0);
        m.OptionPass = 1;
        m.OptionPassword = PasswordHash::make(QStringLiteral("Secret"), 1000);
        QVERIFY(CheckOptionsPassword());
        // The second answer is std::nullopt, a cancel.
        QVERIFY(!CheckOptionsPassword());  // cancelled
        QCOMPARE(prompts, 2);
        // The restore gate reads its own pair.
        QVERIFY(CheckRestorePassword());
        m.MaxPass = 1;
        m.MaxPassword = QString();
        // An empty answer matches the empty stored password.
        answers << QString();
        QVERIFY(CheckRestorePassword());
    }
};

QTEST_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
