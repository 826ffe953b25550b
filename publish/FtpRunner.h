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
// A run's uploads go to temporary names first (FtpScript). Once that pass ends, later passes
// over the same session lines finish them: the check asks the server for each stored file's
// size (SIZE, or a listing where SIZE is not offered) and compares it with the local file's;
// the renames put each file that arrived whole onto its target. A server that refuses to
// rename onto an existing file (Windows rules, or "replace on rename" off) gets the target
// deleted and the rename again; when that fails too, the temporary file is removed and the
// failure logged. A file that did not arrive whole is removed from the server and named in
// the log; its target stays as it was. A run cut or ended before its renames leaves the
// targets as they were. A file the server never confirmed as stored (226 or 250) is named in
// the log too, so a run that stored nothing never passes as a success.
//
// Local files named in `keepExisting` go up only where the server has no file of the target's
// name yet: the style sheet of the site's owner stays as it is.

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
#include <optional>

class FtpRunner : public QObject {
    Q_OBJECT
public:
    explicit FtpRunner(QObject *parent = nullptr);
    ~FtpRunner() override;

    void setProgram(const QString &program) { m_program = program; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Queues a run; `label` names it in the log. The script's lines end with "\n".
    void run(const QByteArray &script, const QString &label, const QStringList &keepExisting = {});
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
    enum class Pass { Store, Check, List, Rename, Retry, Remove };
    // What the next pass does with one upload.
    enum class Step { None, Rename, Retry, Remove };
    struct FileState {
        bool keepExisting = false;
        qint64 localSize = -1;       // when the store pass began; -1: not known
        bool stored = false;         // the server confirmed the store
        std::optional<qint64> remoteSize;
        bool sizeAsked = false;      // the check had no size: the listing is asked
        bool targetPresent = false;  // for keepExisting
        bool targetAsked = false;
        Step step = Step::None;
    };
    struct Job {
        QByteArray script;
        QString label;
        FtpScript::Plan plan;
        QList<FileState> files;   // one per upload of the plan
        Pass pass = Pass::Store;
        QString failure;          // the first pass's, or a later pass's connection or login
        QStringList problems;     // one line for each file that did not reach its target
        QString transcript;
    };
    void startNext();
    // Reads the pass just ended and builds the next one; false when the run is done.
    bool preparePass();
    void readStored();
    void readSizes();
    void readListing();
    void chooseSteps();
    bool prepareRenames();
    void readRenames(Step failedStep);
    QByteArray passScript(const std::function<QList<QByteArray>(const FtpScript::Upload &, FileState &)> &linesFor);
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
