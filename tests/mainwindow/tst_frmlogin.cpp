// The login prompt: a masked box that is empty at every prompt, Enter answers OK, Escape and
// Cancel answer nothing.
#include "controls/my_button.h"
#include "mainwindow/frmLogin.h"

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
};

QTEST_MAIN(TestFrmLogin)
#include "tst_frmlogin.moc"
