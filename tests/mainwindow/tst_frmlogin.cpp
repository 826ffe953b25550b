// The login prompt: a masked box that is empty at every prompt, Enter answers OK, Escape and
// Cancel answer the empty text.
#include "controls/my_button.h"
#include "mainwindow/frmLogin.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

class TestFrmLogin : public QObject {
    Q_OBJECT

    // Runs `act` once the prompt shows, then returns the prompt's answer.
    template <typename Act>
    static QString answer(frmLogin &login, Act act)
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
                 QStringLiteral("Se cret"));
        QVERIFY(!login.isVisible());
        QCOMPARE(answer(login, [](frmLogin &l) {
                     QVERIFY(l.txtUserName()->text().isEmpty());
                     QTest::keyClicks(l.txtUserName(), QStringLiteral("abc"));
                     QTest::keyClick(&l, Qt::Key_Escape);
                 }),
                 QString());
        QCOMPARE(answer(login, [](frmLogin &l) {
                     QTest::keyClicks(l.txtUserName(), QStringLiteral("x"));
                     QTest::mouseClick(l.cmdCancel(), Qt::LeftButton, {}, QPoint(10, 10));
                 }),
                 QString());
        QCOMPARE(answer(login, [](frmLogin &l) {
                     QTest::keyClicks(l.txtUserName(), QStringLiteral("ok"));
                     QTest::mouseClick(l.cmdOK(), Qt::LeftButton, {}, QPoint(10, 10));
                 }),
                 QStringLiteral("ok"));
    }
};

QTEST_MAIN(TestFrmLogin)
#include "tst_frmlogin.moc"
