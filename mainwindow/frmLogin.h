#pragma once
// The login prompt of the password gates: a small skinned window with one masked box, OK and
// Cancel. It is created at the first prompt and hidden, not destroyed, after each answer.
// Enter answers OK, Escape answers Cancel; the box is empty at every prompt.

#include <QDialog>
#include <optional>

class QLineEdit;
class my_button;
class xp_canvas;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

    // Shows the prompt modally and returns the typed text, or nothing on Cancel.
    std::optional<QString> ask();

    QLineEdit *txtUserName() const { return m_box; }
    my_button *cmdOK() const { return m_ok; }
    my_button *cmdCancel() const { return m_cancel; }

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    xp_canvas *m_canvas;
    QLineEdit *m_box;
    my_button *m_ok;
    my_button *m_cancel;
    std::optional<QString> m_answer;
};
