#pragma once
// The page scripts: the fast script (the page the server's own HTTP server hands out), the
// standard script (page and off-line picture uploaded by FTP) and their test pages. What they
// need of the rest of the program comes in through PublishEnv, which the program's wiring
// fills and tests fake.

#include "publish/FtpRunner.h"

#include <QObject>
#include <QString>
#include <functional>

struct PublishEnv {
    std::function<int()> serverPort = [] { return 3080; };
    std::function<int()> captureWidth = [] { return 320; };
    std::function<int()> captureHeight = [] { return 240; };
    std::function<bool()> isOnline = [] { return true; };
    std::function<bool()> showMessages = [] { return true; };
    // A language text by section and key.
    std::function<QString(const QString &, const QString &)> text = [](const QString &, const QString &key) {
        return key;
    };
    std::function<void(const QString &)> shellOpen = [](const QString &) {};
    std::function<int()> random100000;  // 0..99999; defaults to the global generator
    // Asks for a file: (filter, current path) -> chosen path, or the current one on cancel.
    std::function<QString(const QString &, const QString &)> chooseFile;
};

struct StandardScriptInputs {
    QString ftpServer;
    QString ftpUser;
    QString ftpPass;
    QString remoteFolder;
    QString offlinePicture;
    QString pageTemplate;
    bool testMode = false;
};

class Publisher : public QObject {
    Q_OBJECT
public:
    explicit Publisher(PublishEnv env, QObject *parent = nullptr);

    FtpRunner &ftp() { return m_ftp; }
    PublishEnv &env() { return m_env; }

    void RunFastScript(const QString &templatePath, bool preview);
    void fast_vorschau_btn_Click(const QString &fastTemplateBox);
    void fast_Camtest_btn_Click(const QString &offlinePictureBox);

    // False when nothing was started: a missing source, a value the script cannot carry, or a
    // page or picture that could not be written here (logged, and shown by the test run).
    bool RunStandardScript(const StandardScriptInputs &in);
    void std_vorschau_btn_Click(const StandardScriptInputs &boxes);
    void std_Camtest_btn_Click(const QString &offlinePictureBox);
    // Index 0 and 2: page templates, 1: the off-line picture. Returns the box's new text.
    QString standard_txtbtn_ButtonClick(int index, const QString &boxText);

    // The program's end: lets the uploads in progress (the off-line page of the stop) finish,
    // for at most `boundMs`, with the seconds left in the status line; then ends them and logs
    // that they were cut. True when nothing was cut.
    static constexpr int kExitUploadWaitMs = 20000;
    bool finishUploadsAtExit(int boundMs = kExitUploadWaitMs);

    // "%%ip%%" for the fast and standard scripts: CurrentIp or 127.0.0.1, ':' and the port.
    QString scriptAddress() const;

private:
    void runTestPages(const QString &offlinePictureBox, const QString &prefix);
    QString testPageAddress() const;
    QByteArray buildScript(const StandardScriptInputs &in, const QString &pagePath, bool *ok) const;
    void warn(const QString &text);
    void showTestRunOutcome(bool ok);
    int random100000() const;

    PublishEnv m_env;
    FtpRunner m_ftp;
};
