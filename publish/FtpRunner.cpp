#include "publish/FtpRunner.h"

#include "common/EventLog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>

#include <algorithm>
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
    *ok = !(value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(0)));
    QByteArray out;
    for (const char c : value.toUtf8()) {
        if (c == ' ' || c == '\t' || c == '"' || c == '\\')
            out.append('\\');
        out.append(c);
    }
    return out;
}

void FtpRunner::run(const QByteArray &script, const QString &label)
{
    m_queue.enqueue({script, label});
    if (!m_process)
        startNext();
}

void FtpRunner::startNext()
{
    if (m_queue.isEmpty())
        return;
    const Job job = m_queue.dequeue();
    m_currentLabel = job.label;
    m_transcript = FtpTranscript();
    m_timedOut = false;
    const QString exe = QStandardPaths::findExecutable(m_program);
    if (exe.isEmpty()) {
        LogStatus(QStringLiteral("FTP client %1 not found").arg(m_program));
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
        LogStatus(QStringLiteral("FTP client could not start"));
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
    m_lastFailure.clear();
    if (const auto &failure = m_transcript.failure())
        m_lastFailure = FtpTranscript::describe(*failure);
    else if (m_timedOut)
        m_lastFailure = QStringLiteral("timed out");
    else if (status != QProcess::NormalExit)
        m_lastFailure = QStringLiteral("the FTP client was ended");
    else if (exitCode != 0)
        m_lastFailure = QStringLiteral("the FTP client ended with code %1").arg(exitCode);
    m_lastTranscript = m_transcript.lines().join(u'\n');
    if (!m_lastFailure.isEmpty()) {
        m_lastFailure = QStringLiteral("FTP upload (%1) failed: %2").arg(m_currentLabel, m_lastFailure);
        LogStatus(m_lastFailure);
    }
    // Finishing runs in the process's own signal: free it after the signal returns.
    m_process.release()->deleteLater();
    emit finished(m_currentLabel, m_lastFailure.isEmpty());
    startNext();
}

bool FtpRunner::finishRuns(int boundMs, const std::function<void(int secondsLeft)> &progress)
{
    if (isIdle())
        return true;
    QElapsedTimer elapsed;
    elapsed.start();
    const auto secondsLeft = [&] { return int((std::max<qint64>(0, boundMs - elapsed.elapsed()) + 999) / 1000); };
    // A loop of its own: the usual waits end on StopRequested, which the program's end sets.
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(250);
    int shown = -1;
    const auto check = [&] {
        if (isIdle() || elapsed.elapsed() >= boundMs) {
            loop.quit();
            return;
        }
        if (progress && secondsLeft() != shown)
            progress(shown = secondsLeft());
    };
    connect(&tick, &QTimer::timeout, &loop, check);
    connect(this, &FtpRunner::finished, &loop, check, Qt::QueuedConnection);
    QTimer::singleShot(std::max(0, boundMs), &loop, check);
    check();
    tick.start();
    if (!isIdle() && elapsed.elapsed() < boundMs)
        loop.exec();
    if (isIdle())
        return true;
    cutRuns();
    return false;
}

void FtpRunner::cutRuns()
{
    QStringList labels;
    if (m_process)
        labels << m_currentLabel;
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
    const QString line = QStringLiteral("FTP upload (%1) cut: not finished in time").arg(labels.join(QStringLiteral(", ")));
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
