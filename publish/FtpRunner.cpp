#include "publish/FtpRunner.h"

#include "common/EventLog.h"
#include "publish/ExitWait.h"
#include "common/Messages.h"

#include <QStandardPaths>

#include <unistd.h>

FtpRunner::FtpRunner(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FtpRunner::onTimeout);
}

FtpRunner::~FtpRunner()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

QByteArray FtpRunner::escapeWord(const QString &value, bool *ok)
{
    return FtpScript::escapeWord(value, ok);
}

void FtpRunner::run(const QByteArray &script, const QString &label)
{
    Job job;
    job.plan = FtpScript::stageUploads(script);
    job.script = job.plan.firstPass;
    job.label = label;
    m_queue.enqueue(job);
    if (!m_process)
        startNext();
}

void FtpRunner::startNext()
{
    if (m_queue.isEmpty())
        return;
    const Job job = m_queue.dequeue();
    m_current = job;
    m_transcript = FtpTranscript();
    m_timedOut = false;
    const QString exe = QStandardPaths::findExecutable(m_program);
    if (exe.isEmpty()) {
        LogStatus(Messages::text("FtpClientMissing", "FTP client %1 not found").arg(m_program));
        emit finished(job.label, false);
        startNext();
        return;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // No controlling terminal: the client must never stop to ask for a password.
    m_process->setChildProcessModifier([] { ::setsid(); });
    connect(m_process.get(), &QProcess::readyRead, this, [this] {
        const QByteArray bytes = m_process->readAll();
        m_transcript.feed(bytes);
        emit transcript(QString::fromLocal8Bit(bytes));
    });
    connect(m_process.get(), &QProcess::finished, this, &FtpRunner::onFinished);
    // -n: no auto-login from .netrc; the script logs in itself. -v: the server's replies with
    // their numbers, which the transcript is read for.
    m_lastArguments = {QStringLiteral("-n"), QStringLiteral("-v")};
    m_process->start(exe, m_lastArguments);
    if (!m_process->waitForStarted(5000)) {
        LogStatus(Messages::text("FtpClientNotStarted", "FTP client could not start"));
        m_process.reset();
        emit finished(job.label, false);
        startNext();
        return;
    }
    m_process->write(job.script);
    m_process->closeWriteChannel();
    m_timer.start(m_timeoutMs);
}

void FtpRunner::onFinished(int exitCode, QProcess::ExitStatus status)
{
    m_timer.stop();
    const QByteArray rest = m_process->readAll();
    m_transcript.feed(rest);
    m_transcript.finish();
    emit transcript(QString::fromLocal8Bit(rest));
    // Finishing runs in the process's own signal: free it after the signal returns.
    m_process.release()->deleteLater();
    const QString transcriptText = m_transcript.lines().join(u'\n');
    m_current.transcript += (m_current.transcript.isEmpty() ? QString() : QStringLiteral("\n")) + transcriptText;
    if (!m_current.renamePass && !m_current.plan.uploads.isEmpty() && !m_timedOut) {
        // The files stored whole now replace their targets, before any other run starts.
        const QByteArray renames = FtpScript::renamePass(m_current.plan, m_transcript.stored());
        if (!renames.isEmpty()) {
            Job second = m_current;
            second.script = renames;
            second.plan = {};
            second.renamePass = true;
            second.failure = failureOf(exitCode, status);
            m_queue.prepend(second);
            startNext();
            return;
        }
    }
    endJob(exitCode, status);
}

QString FtpRunner::failureOf(int exitCode, QProcess::ExitStatus status) const
{
    if (const auto &failure = m_transcript.failure())
        return FtpTranscript::describe(*failure);
    if (m_timedOut)
        return Messages::text("FtpTimedOut", "timed out");
    if (status != QProcess::NormalExit)
        return Messages::text("FtpClientEnded", "the FTP client was ended");
    if (exitCode != 0)
        return Messages::text("FtpClientExitCode", "the FTP client ended with code %1").arg(exitCode);
    return {};
}

void FtpRunner::endJob(int exitCode, QProcess::ExitStatus status)
{
    // The first pass's failure is the one to tell; the renames' own comes after it.
    m_lastFailure = m_current.failure.isEmpty() ? failureOf(exitCode, status) : m_current.failure;
    m_lastTranscript = m_current.transcript;
    if (!m_lastFailure.isEmpty()) {
        m_lastFailure = Messages::text("FtpUploadFailed", "FTP upload (%1) failed: %2").arg(m_current.label, m_lastFailure);
        LogStatus(m_lastFailure);
    }
    emit finished(m_current.label, m_lastFailure.isEmpty());
    startNext();
}

bool FtpRunner::finishRuns(int boundMs, const std::function<void(int secondsLeft)> &progress)
{
    if (isIdle() || ExitWait::until([this] { return isIdle(); }, boundMs, progress))
        return true;
    cutRuns();
    return false;
}

void FtpRunner::cutRuns()
{
    QStringList labels;
    if (m_process)
        labels << m_current.label;
    for (const Job &job : m_queue)
        labels << job.label;
    m_queue.clear();
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
        m_process.reset();
    }
    m_timer.stop();
    const QString line = Messages::text("FtpUploadCut", "FTP upload (%1) cut: not finished in time").arg(labels.join(QStringLiteral(", ")));
    LogStatus(line);
    // The program is ending and its event log with it: the line also goes to the system log.
    qWarning("%s", qPrintable(line));
    for (const QString &label : labels)
        emit finished(label, false);
}

void FtpRunner::onTimeout()
{
    if (!m_process)
        return;
    m_timedOut = true;
    m_process->kill();
}
