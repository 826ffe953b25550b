#include "publish/FtpRunner.h"

#include "common/EventLog.h"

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
        emit transcript(QString::fromLocal8Bit(m_process->readAll()));
    });
    connect(m_process.get(), &QProcess::finished, this, &FtpRunner::onFinished);
    // -n: no auto-login from .netrc; the script logs in itself.
    m_lastArguments = {QStringLiteral("-n")};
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
    emit transcript(QString::fromLocal8Bit(m_process->readAll()));
    const bool ok = status == QProcess::NormalExit && exitCode == 0;
    // Finishing runs in the process's own signal: free it after the signal returns.
    m_process.release()->deleteLater();
    emit finished(m_currentLabel, ok);
    startNext();
}

void FtpRunner::onTimeout()
{
    if (!m_process)
        return;
    LogStatus(QStringLiteral("FTP upload (%1) timed out").arg(m_currentLabel));
    m_process->kill();
}
