// The login prompt: a masked box that is empty at every prompt, Enter answers OK, Escape and
// Cancel answer nothing. Behind a gate, a refused password keeps the window open and says so.
#include "common/AppState.h"
#include "common/PasswordGates.h"
#include "common/SettingsStore.h"
#include "controls/my_button.h"
#include "mainwindow/frmLogin.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

class TestFrmLogin : public QObject {
    Q_OBJECT

    // Runs `act` once the prompt shows, then returns the prompt's answer.
    template <typename Act>
    static std::optional<QString> answer(frmLogin &login, Act act)
    {
        QTimer::singleShot(0, &login, [&login, act] {
            QTRY_VERIFY(login.isVisible());
            act(login);
        });
        return login.ask();
    }

private slots:
    void answers()
    {
        frmLogin login;
        QCOMPARE(login.txtUserName()->echoMode(), QLineEdit::Password);
        QCOMPARE(answer(login, [](frmLogin &l) {
                     QTest::keyClicks(l.txtUserName(), QStringLiteral("Se cret"));
                     QTest::keyClick(l.txtUserName(), Qt::Key_Return);
                 }),
                 std::optional<QString>(QStringLiteral("Se cret")));
        QVERIFY(!login.isVisible());
        QCOMPARE(answer(login, [](frmLogin &l) {
                     QVERIFY(l.txtUserName()->text().isEmpty());
                     QTest::keyClicks(l.txtUserName(), QStringLiteral("abc"));
                     QTest::keyClick(&l, Qt::Key_Escape);
                 }),
                 std::optional<QString>());
        QCOMPARE(answer(login, [](frmLogin &l) {
                     QTest::keyClicks(l.txtUserName(), QStringLiteral("x"));
                     QTest::mouseClick(l.cmdCancel(), Qt::LeftButton, {}, QPoint(10, 10));
                 }),
                 std::optional<QString>());
        QCOMPARE(answer(login, [](frmLogin &l) {
                     QTest::keyClicks(l.txtUserName(), QStringLiteral("ok"));
                     QTest::mouseClick(l.cmdOK(), Qt::LeftButton, {}, QPoint(10, 10));
                 }),
                 std::optional<QString>(QStringLiteral("ok")));
    }

    // The options gate with the real window, driven as a user would: each step types a text,
    // presses Enter, OK, Cancel, or Escape where the focus is (the password box).
    void gateWithTheWindow_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("refusals");
        QTest::newRow("right") << "Secret" << QStringList{"Secret", "<enter>"} << true << 0;
        QTest::newRow("wrong, then right") << "Secret" << QStringList{"secret", "<enter>", "Secret", "<ok>"} << true << 1;
        QTest::newRow("wrong, then Escape") << "Secret" << QStringList{"nope", "<ok>", "<escape>"} << false << 1;
        QTest::newRow("Escape in the box") << "Secret" << QStringList{"Sec", "<escape>"} << false << 0;
        QTest::newRow("Cancel") << "Secret" << QStringList{"Secret", "<cancel>"} << false << 0;
        QTest::newRow("empty stored password, OK") << "" << QStringList{"<ok>"} << true << 0;
        QTest::newRow("empty stored password, Cancel") << "" << QStringList{"<cancel>"} << false << 0;
        QTest::newRow("empty stored password, typed, then emptied") << "" << QStringList{"x", "<ok>", "<enter>"} << true << 1;
    }

    void gateWithTheWindow()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, steps);
        QFETCH(bool, open);
        QFETCH(int, refusals);
        AppState::resetForTests();
        SettingsStore::resetForTests();
        settings().mirror.OptionPass = 1;
        settings().mirror.OptionPassword = stored;
        app().lblmenue.setText(QStringLiteral("OK"));
        frmLogin login;
        settings().hooks.askPassword = [&login](const frmLogin::Accepts &accepts) { return login.ask(accepts); };
        int refused = 0;
        bool leftOpen = false;
        QTimer::singleShot(0, &login, [&] {
            QTRY_VERIFY(login.isVisible());
            QLineEdit *box = login.txtUserName();
            for (const QString &step : std::as_const(steps)) {
                const bool answers = step == u"<enter>" || step == u"<ok>";
                if (step == u"<enter>")
                    QTest::keyClick(box, Qt::Key_Return);
                else if (step == u"<ok>")
                    QTest::mouseClick(login.cmdOK(), Qt::LeftButton, {}, QPoint(10, 10));
                else if (step == u"<cancel>")
                    QTest::mouseClick(login.cmdCancel(), Qt::LeftButton, {}, QPoint(10, 10));
                else if (step == u"<escape>")
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    QTest::keyClicks(box, step);
                if (answers && login.isVisible()) {
                    ++refused;
                    QVERIFY(login.lblRefused()->isVisible());
                    QCOMPARE(login.lblRefused()->text(), PasswordGates::refusedText());
                    QVERIFY(box->text().isEmpty());
                }
            }
            // A window that the steps could not close is closed here, so the test ends.
            if (login.isVisible()) {
                leftOpen = true;
                login.cmdCancel_Click();
            }
        });
        QCOMPARE(CheckOptionsPassword(), open);
        QVERIFY(!leftOpen);
        QCOMPARE(refused, refusals);
        // The refusal stays in the status line only while the gate stays shut.
        QCOMPARE(app().lblmenue.text(), refusals && !open ? PasswordGates::refusedText() : QStringLiteral("OK"));
        settings().hooks.askPassword = {};
    }
};

QTEST_MAIN(TestFrmLogin)
#include "tst_frmlogin.moc"
