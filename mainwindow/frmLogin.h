#pragma once
// The login prompt of the password gates: a small skinned window with one masked box, OK and
// Cancel. It is created at the first prompt and hidden, not destroyed, after each answer.
// Enter answers OK, Escape answers Cancel; the box is empty at every prompt. A refused password
// keeps the window open with a line that says so, until the right one or Cancel.

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class my_button;
class xp_canvas;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

    using Accepts = std::function<bool(const QString &typed)>;

    // Shows the prompt modally until `accepts` takes a typed text, which it returns, or until
    // Cancel, which returns nothing. Without `accepts` every typed text is taken.
    std::optional<QString> ask(Accepts accepts = {});

    QLineEdit *txtUserName() const { return m_box; }
    my_button *cmdOK() const { return m_ok; }
    my_button *cmdCancel() const { return m_cancel; }
    // The line under the box that tells about a refused password; hidden until then.
    QLabel *lblRefused() const { return m_refused; }

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    xp_canvas *m_canvas;
    QLineEdit *m_box;
    my_button *m_ok;
    my_button *m_cancel;
    QLabel *m_refused;
    Accepts m_accepts;
    std::optional<QString> m_answer;
};
