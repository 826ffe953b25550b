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
// A run's uploads go to temporary names first (FtpScript). A first pass over the script's
// session lines deletes those names, so that the leftovers of a run cut earlier neither block a
// server that never stores over an existing file nor stay behind; a refused `cd` there ends
// the run before anything is stored, so nothing lands in the login folder instead. Once the
// store pass ends, later passes over the same session lines finish the uploads: the check asks
// the server for each stored file's size (SIZE, or a listing where SIZE is not offered) and
// compares it with the local file's; the renames put each file that arrived whole onto its
// target. A server that refuses to rename onto an existing file (Windows rules, or "replace on
// rename" off) gets the target deleted and the rename again; a server that refuses to rename
// at all keeps its old target. Every run that reached the server ends with a pass that removes
// each temporary file not put in place, whatever went wrong before. A run cut or ended before
// its renames leaves the targets as they were. The log names every file that did not reach
// its target, with the server's reason where it gave one, so a run that stored nothing never
// passes as a success. While the program ends, each failure line also goes to standard error:
// the event log closes with the window.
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
    enum class Pass { Clear, Store, Check, List, Rename, Retry, Remove };
    // What the next rename pass does with one upload.
    enum class Step { None, Rename, Retry };
    struct FileState {
        bool keepExisting = false;
        qint64 localSize = -1;       // when the store pass began; -1: not known
        bool stored = false;         // the server confirmed the store
        std::optional<qint64> remoteSize;
        bool sizeAsked = false;      // the check had no size: the listing is asked
        bool targetPresent = false;  // for keepExisting
        bool targetAsked = false;
        Step step = Step::None;
        bool placed = false;         // renamed onto its target
        bool kept = false;           // not renamed, on purpose: the owner's file stays
        QString problem;             // why it did not reach its target, when known
    };
    struct Job {
        QByteArray script;
        QString label;
        FtpScript::Plan plan;
        QList<FileState> files;   // one per upload of the plan
        Pass pass = Pass::Store;
        QString failure;          // what ended or spoilt the run as a whole, first one only
        bool reached = false;     // the server let the run in: each file's fate is told
        QString transcript;
    };
    void startNext();
    // Reads the pass just ended and builds the next one; false when the run is done.
    bool preparePass();
    // Builds the pass after `pass`, skipping those with nothing to do; false when none is left.
    bool nextPassAfter(Pass pass);
    QByteArray scriptFor(Pass pass);
    bool readFolders();
    void readStored();
    void readSizes();
    void readListing();
    void chooseSteps();
    void readRenames(Step asked);
    // Logs one failure line; while the program ends, also on standard error.
    void report(const QString &line);
    QByteArray passScript(const std::function<QList<QByteArray>(const FtpScript::Upload &, FileState &)> &linesFor);
    void endJob();
    // The transcript's failure, else the client's (time-out, crash, exit code).
    QString failureOf(int exitCode, QProcess::ExitStatus status) const;
    QString processFailure(int exitCode, QProcess::ExitStatus status) const;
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
