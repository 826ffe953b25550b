// The two password gates decide in one place: a gate that is off lets everyone in; a gate that
// is on lets in only the exact password, and refuses (with one line) while no password window
// can ask for it.

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/PasswordGates.h"
#include "common/SettingsStore.h"

#include <QTest>

using PasswordGates::Gate;

// Checks the gate decision both as the pure function PasswordGates::decide and through
// CheckRestorePassword and CheckOptionsPassword, where the password window is replaced by a lambda
// in settings().hooks.askPassword.
class TestPasswordGates : public QObject {
    Q_OBJECT
private:
    // Gives the event log's messages; the expected line counts below hold only because init resets
    // the app state before every row.
    static QStringList logMessages()
    {
        return app().log().messages();
    }

private slots:
    // Runs before every test function and every data row; the rows marked no window rely on it
    // dropping any askPassword hook and password that an earlier row installed.
    void init()
    {
        AppState::resetForTests();
        SettingsStore::resetForTests();
    }

    void decide_data()
    {
        // passSwitch is the gate's switch, stored the saved password, typed the answer and open
        // the expected result; typedSomething false stands for Cancel or no window.
        QTest::addColumn<int>("passSwitch");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("typedSomething");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("open");
        QTest::newRow("off, nothing typed") << 0 << "Secret" << false << "" << true;
        QTest::newRow("off, wrong word") << 0 << "Secret" << true << "nope" << true;
        // Only the value 1 turns a gate on, so 2 opens without any answer.
        QTest::newRow("2 is not on") << 2 << "Secret" << false << "" << true;
        QTest::newRow("on, exact word") << 1 << "Secret" << true << "Secret" << true;
        QTest::newRow("on, other case") << 1 << "Secret" << true << "secret" << false;
        QTest::newRow("on, trailing blank") << 1 << "Secret" << true << "Secret " << false;
        QTest::newRow("on, cancelled") << 1 << "Secret" << false << "" << false;
        // An empty stored password accepts an empty answer, but a cancel still keeps the gate
        // shut, so decide tells no answer apart from an empty one.
        QTest::newRow("on, empty password, empty typed") << 1 << "" << true << "" << true;
        QTest::newRow("on, empty password, cancelled") << 1 << "" << false << "" << false;
    }

    void decide()
    {
        QFETCH(int, passSwitch);
        QFETCH(QString, stored);
        QFETCH(bool, typedSomething);
        QFETCH(QString, typed);
        QFETCH(bool, open);
        // An empty optional, not an empty string, is what decide sees as a refusal to answer.
        const std::optional<QString> answer = typedSomething ? std::optional<QString>(typed) : std::nullopt;
        QCOMPARE(PasswordGates::decide(passSwitch, stored, answer), open);
    }

    // Each gate reads its own switch and password from the stored settings.
    void gatesFollowTheStoredSettings_data()
    {
        QTest::addColumn<int>("maxPass");
        QTest::addColumn<int>("optionPass");
        QTest::addColumn<bool>("withWindow");
        QTest::addColumn<bool>("restoreOpen");
        QTest::addColumn<bool>("optionsOpen");
        QTest::addColumn<int>("logLines");
        // Without a window each gate that is on refuses and writes one log line, so both on gives
        // 2.
        QTest::newRow("both off, no window") << 0 << 0 << false << true << true << 0;
        QTest::newRow("restore on, no window") << 1 << 0 << false << false << true << 1;
        QTest::newRow("options on, no window") << 0 << 1 << false << true << false << 1;
        QTest::newRow("both on, no window") << 1 << 1 << false << false << false << 2;
        // The window always answers Restore1, which opens the restore gate and is refused by the
        // options gate without any log line, since a window was there to ask.
        QTest::newRow("both on, window answers the restore password") << 1 << 1 << true << true << false << 0;
    }

    void gatesFollowTheStoredSettings()
    {
        QFETCH(int, maxPass);
        QFETCH(int, optionPass);
        QFETCH(bool, withWindow);
        QFETCH(bool, restoreOpen);
        QFETCH(bool, optionsOpen);
        QFETCH(int, logLines);
        SettingsMirror &m = settings().mirror;
        m.MaxPass = maxPass;
        m.MaxPassword = QStringLiteral("Restore1");
        m.OptionPass = optionPass;
        m.OptionPassword = QStringLiteral("Options2");
        int asked = 0;
        // Installed only for withWindow rows; otherwise the hook stays as init left it.
        if (withWindow)
            settings().hooks.askPassword = [&asked](const auto &) {
                ++asked;
                return std::optional<QString>(QStringLiteral("Restore1"));
            };
        QCOMPARE(CheckRestorePassword(), restoreOpen);
        QCOMPARE(CheckOptionsPassword(), optionsOpen);
        // The window is asked once per gate that is on: with both on that is 1 + 1 = 2, and never
        // for a gate that is off.
        QCOMPARE(asked, withWindow ? maxPass + optionPass : 0);
        const QStringList log = logMessages();
        QCOMPARE(log.size(), logLines);
        // No log line may echo either stored password.
        for (const QString &line : log) {
            QVERIFY(!line.contains(QStringLiteral("Restore1")));
            QVERIFY(!line.contains(QStringLiteral("Options2")));
        }
    }

    // The window offers every typed text to the gate. A refused one puts the refusal into the
    // status line and the window asks again; only Cancel closes a gate that is on.
    void refusedPasswordsSaySo_data()
    {
        QTest::addColumn<QStringList>("typed");  // "<cancel>" presses Cancel
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("refusals");
        QTest::newRow("right at once") << QStringList{"Options2"} << true << 0;
        QTest::newRow("wrong, then right") << QStringList{"options2", "Options2"} << true << 1;
        QTest::newRow("twice wrong, then Cancel") << QStringList{"x", "Options2 ", "<cancel>"} << false << 2;
        QTest::newRow("Cancel at once") << QStringList{"<cancel>"} << false << 0;
    }

    void refusedPasswordsSaySo()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, open);
        QFETCH(int, refusals);
        SettingsMirror &m = settings().mirror;
        m.OptionPass = 1;
        m.OptionPassword = QStringLiteral("Options2");
        app().lblmenue.setText(QStringLiteral("OK"));
        QStringList statusAfterRefusal;
        // The fake window offers each typed entry to accepts and records the status line after
        // each refusal; running out of entries behaves like Cancel.
        settings().hooks.askPassword = [&](const auto &accepts) -> std::optional<QString> {
            for (const QString &t : typed) {
                if (t == QLatin1String("<cancel>"))
                    return std::nullopt;
                if (accepts(t))
                    return t;
                statusAfterRefusal << app().lblmenue.text();
            }
            return std::nullopt;
        };
        QCOMPARE(CheckOptionsPassword(), open);
        // For "twice wrong, then Cancel" this expects the refusal text captured twice.
        QCOMPARE(statusAfterRefusal, QStringList(refusals, PasswordGates::refusedText()));
        // The refusal stays in the status line only while the gate stays shut.
        QCOMPARE(app().lblmenue.text(), refusals && !open ? PasswordGates::refusedText() : QStringLiteral("OK"));
        QVERIFY(!PasswordGates::refusedText().isEmpty());
    }

    // A window that answers without offering the text first is held to the same decision.
    void anAnswerThatWasNotOfferedIsStillChecked()
    {
        SettingsMirror &m = settings().mirror;
        m.MaxPass = 1;
        m.MaxPassword = QStringLiteral("Restore1");
        // This hook never calls accepts and returns a case-changed password directly.
        settings().hooks.askPassword = [](const auto &) { return std::optional<QString>(QStringLiteral("restore1")); };
        // The gate compares the returned text itself, so the wrong case still shuts it and puts
        // the refusal into the status line.
        QVERIFY(!CheckRestorePassword());
        QCOMPARE(app().lblmenue.text(), PasswordGates::refusedText());
    }
};

QTEST_GUILESS_MAIN(TestPasswordGates)
#include "tst_passwordgates.moc"
