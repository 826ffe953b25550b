#pragma once
// Runs the system's command-line FTP client (tnftp) on a command script held in memory and
// fed on standard input, so the password is never on a command line or in a file. Runs are
// queued: only one client runs at a time, in the order asked, so a start quickly followed by
// a stop cannot upload the on-line page after the off-line one. A client that hangs is ended
// after a time-out.
//
// The client reports nothing through its exit code, so each run's transcript is read for
// failures (FtpTranscript); a failed run is logged with one line that names the step and the
// server's reply, never the password or the command.
//
// A run's uploads go to temporary names first; once that pass ends, a second pass renames
// the files the server stored completely onto their targets (FtpScript). A run cut or ended
// before its second pass leaves the targets as they were.

#include "publish/FtpScript.h"
#include "publish/FtpTranscript.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QQueue>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class FtpRunner : public QObject {
    Q_OBJECT
public:
    explicit FtpRunner(QObject *parent = nullptr);
    ~FtpRunner() override;

    void setProgram(const QString &program) { m_program = program; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Queues a run; `label` names it in the log. The script's lines end with "\n".
    void run(const QByteArray &script, const QString &label);
    bool isIdle() const { return !m_process && m_queue.isEmpty(); }
    QStringList lastArguments() const { return m_lastArguments; }
    // The last finished run: its failure line (empty when it worked) and its transcript.
    QString lastFailure() const { return m_lastFailure; }
    QString lastTranscript() const { return m_lastTranscript; }

    // Lets the queued and running uploads finish, for at most `boundMs`, whatever
    // StopRequested says: the program's end waits here for the off-line upload. `progress`
    // gets the whole seconds left, once at the start and then about every second. What has
    // not finished then is ended and logged as cut. True when everything finished.
    bool finishRuns(int boundMs, const std::function<void(int secondsLeft)> &progress = {});

    // Escapes one word for the client's command line: blanks, tabs, quotes and backslashes
    // get a backslash. Returns false in *ok when the value holds CR, LF or NUL, which no
    // quoting can carry.
    static QByteArray escapeWord(const QString &value, bool *ok);

signals:
    void transcript(const QString &text);              // the client's output as it comes
    void finished(const QString &label, bool success);

private:
    struct Job {
        QByteArray script;
        QString label;
        FtpScript::Plan plan;     // the first pass's uploads; none in a rename pass
        bool renamePass = false;
        QString failure;          // carried from the first pass into the second
        QString transcript;
    };
    void startNext();
    void endJob(int exitCode, QProcess::ExitStatus status);
    QString failureOf(int exitCode, QProcess::ExitStatus status) const;
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onTimeout();
    void cutRuns();

    QString m_program = QStringLiteral("tnftp");
    int m_timeoutMs = 120000;
    QQueue<Job> m_queue;
    std::unique_ptr<QProcess> m_process;
    Job m_current;
    QTimer m_timer;
    QStringList m_lastArguments;
    FtpTranscript m_transcript;
    bool m_timedOut = false;
    QString m_lastFailure;
    QString m_lastTranscript;
};
