// The listing account flow against a fake listing service on 127.0.0.1: confirming an account,
// creating one with and without a question, declining, a refused creation, the nested attempt
// that runs once, empty boxes, the on-line question, and the active box's question loop.

#include "tst_listingrig.h"

#include "common/EventLog.h"

#include <QtTest>

// Registers PromptAnswer so it can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(PromptAnswer)

namespace {
const QByteArray kEntry = "okj9qwertme@example.orgj9qwertGarden camj9qwertA garden.j9qwerthttp://h/j9qwert1j9qwert0";
// Colours checked on the user and password boxes: an empty box, a filled but unconfirmed box, and
// a confirmed account.
constexpr uint32_t kRed = ListingAccountFlow::kColourEmpty;
constexpr uint32_t kYellow = ListingAccountFlow::kColourFilled;
constexpr uint32_t kGreen = ListingAccountFlow::kColourConfirmed;
} // namespace

class TestListingAccount : public QObject {
    Q_OBJECT
private:
    // A fresh rig is built in init() and dropped in cleanup(), so queued answers, recorded
    // requests and prompts never carry over between tests.
    std::unique_ptr<ListingRig> rig;

    // Boxes 0, 1 and 2 take user, password and e-mail. The e-mail is what the creation requests
    // are expected to send at 414.
    void fill(const QString &user, const QString &pass)
    {
        rig->box(0).setText(user);
        rig->box(1).setText(pass);
        rig->box(2).setText(QStringLiteral("me@example.org"));
    }
    void answer(const char *what, const QByteArray &title)
    {
        // Sets the standing reply for one request kind. queue() at 408 adds a reply that is used
        // before the standing one, which is why the first login there gets "nix" and the second
        // succeeds.
        rig->service.answer(QLatin1String(what), ListingFakeService::title(title));
    }
    // The service as it is after a creation: these answers succeed.
    void serviceAccepts()
    {
        for (const char *what : {"insert", "set", "offline", "newip"})
            answer(what, "ok");
        answer("get", kEntry);
    }
    void compareColours(uint32_t user, uint32_t pass)
    {
        QCOMPARE(rig->box(0).fillColor(), user);
        QCOMPARE(rig->box(1).fillColor(), pass);
    }
    OptionControl &activeBox() { return rig->c(QStringLiteral("high_scriptactiv_chk")); }
    QString question(const char *first, const char *second)
    {
        return rig->text(first) + QStringLiteral("\r\n") + rig->text(second);
    }

private slots:
    void init()
    {
        rig = std::make_unique<ListingRig>();
        // With messages on, prompts are recorded in asked(). emptyBoxes and offLineQuestion
        // override this per row.
        settings().mirror.ShowMessages = 1;
    }
    void cleanup() { rig.reset(); }

    void confirmedAccountTurnsGreenAndReadsEntry_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("state");
        QTest::newRow("server stopped") << false << "offline";
        // The last request depends on the server flag: "offline" when stopped, "newip" when
        // running.
        QTest::newRow("server running") << true << "newip";
    }
    void confirmedAccountTurnsGreenAndReadsEntry()
    {
        QFETCH(bool, running);
        QFETCH(QString, state);
        app().flags.ServerRunning = running;
        app().CurrentIp = QStringLiteral("192.0.2.7");
        fill(QStringLiteral("bob"), QStringLiteral("pw"));
        activeBox().setEnabled(false);
        // In these tests, a login reply that equals the user name confirms the account. "nix"
        // leads to the creation path, and "refused" leaves the boxes yellow with nothing asked.
        answer("login", "bob");
        serviceAccepts();
        rig->account->ListingAccount();
        QCOMPARE(rig->service.whats(), (QStringList{"login", "get", state}));
        compareColours(kGreen, kGreen);
        QVERIFY(activeBox().isEnabled());
        QCOMPARE(rig->box(3).text(), QStringLiteral("Garden cam"));
        QVERIFY(rig->asked().isEmpty());
        QVERIFY(rig->account->ListingTried());
        // UiBusy must be cleared again once the flow ends.
        QVERIFY(!app().flags.UiBusy);
    }

    void machineIdUserCreatedWithoutQuestion()
    {
        // When the user name is the machine id, creation starts without a Yes/No question. Only
        // the Fehler11/Fehler12 message is shown.
        fill(rig->machineId, QStringLiteral("pw"));
        rig->service.queue(QStringLiteral("login"), ListingFakeService::title("nix"));
        answer("login", rig->machineId.toLatin1());
        serviceAccepts();
        rig->account->ListingAccount();
        // After the insert and set requests, the flow logs in again to confirm before reading the
        // entry.
        QCOMPARE(rig->service.whats(), (QStringList{"login", "insert", "set", "login", "get", "offline"}));
        QCOMPARE(rig->asked(), QStringList{question("Fehler11", "Fehler12")});
        QCOMPARE(rig->service.requests().at(1).value(QStringLiteral("email")), QStringLiteral("me@example.org"));
        QCOMPARE(rig->service.requests().at(2).value(QStringLiteral("email")), QStringLiteral("me@example.org"));
        compareColours(kGreen, kGreen);
        QVERIFY(activeBox().isEnabled());
        QCOMPARE(rig->box(6).text(), QStringLiteral("http://h/"));
    }

    void creationQuestion_data()
    {
        QTest::addColumn<PromptAnswer>("reply");
        QTest::addColumn<QStringList>("whats");
        QTest::addColumn<uint32_t>("colour");
        // Only Yes creates the account. No and Cancel stop after the first login and leave both
        // boxes yellow.
        QTest::newRow("Yes") << PromptAnswer::Yes << QStringList{"login", "insert", "set", "login", "get", "offline"}
                             << kGreen;
        QTest::newRow("No") << PromptAnswer::No << QStringList{"login"} << kYellow;
        QTest::newRow("Cancel") << PromptAnswer::Cancel << QStringList{"login"} << kYellow;
    }
    void creationQuestion()
    {
        QFETCH(PromptAnswer, reply);
        QFETCH(QStringList, whats);
        QFETCH(uint32_t, colour);
        fill(QStringLiteral("bob"), QStringLiteral("pw"));
        activeBox().setValue(1);
        rig->service.queue(QStringLiteral("login"), ListingFakeService::title("nix"));
        answer("login", "bob");
        serviceAccepts();
        rig->answers() << reply;
        rig->account->ListingAccount();
        QCOMPARE(rig->service.whats(), whats);
        QCOMPARE(rig->asked(), QStringList{question("Fehler9", "Fehler10")});
        compareColours(colour, colour);
        // Only a later confirmed login enables the active box again; the tick stays off.
        QCOMPARE(activeBox().isEnabled(), colour == kGreen);
        // A tick set before the flow (437) is cleared in every row.
        QCOMPARE(activeBox().intValue(), 0);
    }

    void refusedCreationIsReported()
    {
        fill(QStringLiteral("bob"), QStringLiteral("pw"));
        answer("login", "nix");
        // With the insert refused, Fehler13 follows the question, and no set or second login is
        // sent.
        answer("insert", "nix");
        rig->answers() << PromptAnswer::Yes;
        rig->account->ListingAccount();
        QCOMPARE(rig->service.whats(), (QStringList{"login", "insert"}));
        QCOMPARE(rig->asked(), (QStringList{question("Fehler9", "Fehler10"), rig->text("Fehler13")}));
        compareColours(kYellow, kYellow);
    }

    void nestedAttemptRunsOnce()
    {
        // A service that creates the account but keeps saying it does not know it.
        fill(rig->machineId, QStringLiteral("pw"));
        answer("login", "nix");
        serviceAccepts();
        rig->account->ListingAccount();
        // The second login after creation still answers "nix", yet no further insert follows, so
        // creation is attempted once per call.
        QCOMPARE(rig->service.whats(), (QStringList{"login", "insert", "set", "login"}));
        QCOMPARE(rig->asked(), QStringList{question("Fehler11", "Fehler12")});
        compareColours(kYellow, kYellow);
        QVERIFY(!activeBox().isEnabled());
    }

    void wrongPasswordKeepsYellow()
    {
        fill(QStringLiteral("bob"), QStringLiteral("pw"));
        activeBox().setValue(1);
        answer("login", "refused");
        rig->account->ListingAccount();
        // A wrong password asks nothing and keeps both the tick and the enabled state.
        QCOMPARE(rig->service.whats(), QStringList{"login"});
        compareColours(kYellow, kYellow);
        QVERIFY(activeBox().isEnabled());
        QCOMPARE(activeBox().intValue(), 1);
        QVERIFY(rig->asked().isEmpty());
    }

    void emptyBoxes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<int>("showMessages");
        QTest::newRow("no user") << "" << "pw" << 1;
        QTest::newRow("no password") << "bob" << "" << 1;
        QTest::newRow("neither") << "" << "" << 1;
        QTest::newRow("no user, messages off") << "" << "pw" << 0;
    }
    void emptyBoxes()
    {
        QFETCH(QString, user);
        QFETCH(QString, pass);
        QFETCH(int, showMessages);
        settings().mirror.ShowMessages = showMessages;
        fill(user, pass);
        // Box 0 is made green first to show that the empty-box check repaints it. No request is
        // sent in any row.
        rig->box(0).setFillColor(kGreen);
        rig->account->ListingAccount();
        QVERIFY(rig->service.requests().isEmpty());
        compareColours(user.isEmpty() ? kRed : kYellow, pass.isEmpty() ? kRed : kYellow);
        // Fehler8 appears only with messages on, but ListingTried() is true either way.
        QCOMPARE(rig->asked(), showMessages ? QStringList{rig->text("Fehler8")} : QStringList{});
        QVERIFY(rig->account->ListingTried());
    }

    void offLineQuestion_data()
    {
        QTest::addColumn<int>("showMessages");
        QTest::addColumn<PromptAnswer>("reply");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("Retry goes on") << 1 << PromptAnswer::Retry << true;
        QTest::newRow("Cancel ends") << 1 << PromptAnswer::Cancel << false;
        QTest::newRow("messages off: no question") << 0 << PromptAnswer::Cancel << true;
    }
    void offLineQuestion()
    {
        QFETCH(int, showMessages);
        QFETCH(PromptAnswer, reply);
        QFETCH(bool, goesOn);
        settings().mirror.ShowMessages = showMessages;
        // The rig is made off-line. With messages on, Fehler7 is asked: Retry goes on to the
        // login, while Cancel ends with no request and ListingTried() false. With messages off,
        // the flow goes on without asking.
        rig->f.hooks.online = false;
        fill(QStringLiteral("bob"), QStringLiteral("pw"));
        answer("login", "refused");
        rig->answers() << reply;
        rig->account->ListingAccount();
        QCOMPARE(rig->asked().value(0) == rig->text("Fehler7"), showMessages == 1);
        QCOMPARE(rig->service.whats(), goesOn ? QStringList{"login"} : QStringList{});
        QCOMPARE(rig->account->ListingTried(), goesOn);
    }

    void activeBoxAsksUntilConfirmedOrDeclined()
    {
        fill(QStringLiteral("bob"), QStringLiteral("pw"));
        answer("login", "refused");
        rig->account->ListingAccount();
        // Earlier requests are dropped so that only the logins caused by ticking the box are
        // counted.
        rig->service.clear();
        rig->answers() << PromptAnswer::Yes << PromptAnswer::Yes << PromptAnswer::No;
        activeBox().setValue(1);
        // Each Yes retries the login, which is refused again, and the question is asked anew. The
        // final No ends the loop and clears the tick: three questions, two logins.
        QCOMPARE(rig->asked(), QStringList(3, rig->text("Fehler21")));
        QCOMPARE(rig->service.whats(), (QStringList{"login", "login"}));
        QCOMPARE(activeBox().intValue(), 0);
        QVERIFY(!app().flags.UiBusy);
    }

    void activeBoxQuestionEndsWithConfirmedLogin()
    {
        fill(QStringLiteral("bob"), QStringLiteral("pw"));
        // Only the first login is refused. The Yes to Fehler21 brings a confirmed login, so the
        // tick stays and both boxes turn green.
        rig->service.queue(QStringLiteral("login"), ListingFakeService::title("refused"));
        answer("login", "bob");
        serviceAccepts();
        rig->account->ListingAccount();
        rig->answers() << PromptAnswer::Yes;
        activeBox().setValue(1);
        QCOMPARE(rig->asked(), QStringList{rig->text("Fehler21")});
        QCOMPARE(activeBox().intValue(), 1);
        compareColours(kGreen, kGreen);
    }

    void editingAfterLoginAsksAgain()
    {
        fill(QStringLiteral("bob"), QStringLiteral("pw"));
        answer("login", "bob");
        serviceAccepts();
        rig->account->ListingAccount();
        compareColours(kGreen, kGreen);
        activeBox().setValue(1);
        // After a confirmed login, ticking the box asks nothing.
        QVERIFY(rig->asked().isEmpty());
        activeBox().setValue(0);
        // Any change on the page takes the confirmation back; the enabled state stays.
        rig->box(4).setText(QStringLiteral("a new description"));
        compareColours(kYellow, kYellow);
        QVERIFY(activeBox().isEnabled());
        rig->answers() << PromptAnswer::No;
        activeBox().setValue(1);
        QCOMPARE(rig->asked(), QStringList{rig->text("Fehler21")});
        QCOMPARE(activeBox().intValue(), 0);
    }

    void activeBoxSilentBeforeAnyTry()
    {
        // Before any ListingAccount() call, ticking the box asks nothing and the tick stays.
        activeBox().setValue(1);
        QVERIFY(rig->asked().isEmpty());
        QCOMPARE(activeBox().intValue(), 1);
    }

    void accountButtonHoldsBusyOnlyWhileRunning()
    {
        fill(QStringLiteral("bob"), QStringLiteral("pw"));
        answer("login", "refused");
        // The button click runs the account flow, here a single refused login, and UiBusy is false
        // again once it returns.
        rig->page->high_userakt_btn_Click();
        QCOMPARE(rig->service.whats(), QStringList{"login"});
        QVERIFY(!app().flags.UiBusy);
    }
};

QTEST_MAIN(TestListingAccount)
#include "tst_listingaccount.moc"
