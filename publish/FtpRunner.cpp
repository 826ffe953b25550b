#include "publish/FtpRunner.h"

#include "common/EventLog.h"
#include "publish/ExitWait.h"
#include "common/Messages.h"

#include <QFileInfo>
#include <QRegularExpression>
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

void FtpRunner::run(const QByteArray &script, const QString &label, const QStringList &keepExisting)
{
    Job job;
    job.plan = FtpScript::stageUploads(script);
    job.script = job.plan.firstPass;
    job.label = label;
    for (const FtpScript::Upload &upload : job.plan.uploads) {
        FileState file;
        file.keepExisting = keepExisting.contains(upload.local);
        job.files << file;
    }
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
    m_transcript.setCommandsShown(job.pass != Pass::Store);
    m_timedOut = false;
    if (job.pass == Pass::Store) {
        // The size the server must show for each file; the client reads the file right after.
        for (int i = 0; i < m_current.files.size(); ++i) {
            const QFileInfo local(m_current.plan.uploads.at(i).local);
            m_current.files[i].localSize = local.isFile() ? local.size() : -1;
        }
    }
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
    // -d, in the passes after the first: each command shows before its reply.
    m_lastArguments = {QStringLiteral("-n"), QStringLiteral("-v")};
    if (job.pass != Pass::Store)
        m_lastArguments << QStringLiteral("-d");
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
    if (m_current.failure.isEmpty())
        m_current.failure = failureOf(exitCode, status);
    // A pass that failed (or timed out) ends the run: what it left undone stays as it was.
    if (m_current.pass == Pass::Store ? !m_timedOut : m_current.failure.isEmpty()) {
        // The next pass runs before any other run starts.
        if (preparePass()) {
            m_queue.prepend(m_current);
            startNext();
            return;
        }
    }
    endJob(exitCode, status);
}

QByteArray FtpRunner::passScript(const std::function<QList<QByteArray>(const FtpScript::Upload &, FileState &)> &linesFor)
{
    return FtpScript::laterPass(m_current.plan, [&](int i) { return linesFor(m_current.plan.uploads.at(i), m_current.files[i]); });
}

bool FtpRunner::preparePass()
{
    using FtpScript::command;
    switch (m_current.pass) {
    case Pass::Store:
        readStored();
        // The size of each stored file, and whether a file that must not be replaced is there.
        m_current.pass = Pass::Check;
        m_current.script = passScript([](const FtpScript::Upload &u, FileState &f) {
            QList<QByteArray> lines;
            if (f.stored && f.keepExisting)
                lines << command("size", {u.targetRaw});
            if (f.stored)
                lines << command("size", {u.temporaryRaw});
            return lines;
        });
        break;
    case Pass::Check:
        readSizes();
        // Where SIZE gave no answer, the listing tells.
        m_current.pass = Pass::List;
        m_current.script = passScript([](const FtpScript::Upload &u, FileState &f) {
            QList<QByteArray> lines;
            if (f.targetAsked)
                lines << command("dir", {u.targetRaw});
            if (f.sizeAsked)
                lines << command("dir", {u.temporaryRaw});
            return lines;
        });
        if (!m_current.script.isEmpty())
            break;
        return prepareRenames();
    case Pass::List:
        readListing();
        return prepareRenames();
    case Pass::Rename:
        readRenames(Step::Retry);
        // The server would not rename onto an existing file: the target goes first.
        m_current.pass = Pass::Retry;
        m_current.script = passScript([](const FtpScript::Upload &u, FileState &f) {
            if (f.step != Step::Retry)
                return QList<QByteArray>();
            return QList<QByteArray>{command("delete", {u.targetRaw}), command("rename", {u.temporaryRaw, u.targetRaw})};
        });
        break;
    case Pass::Retry:
        readRenames(Step::Remove);
        m_current.pass = Pass::Remove;
        m_current.script = passScript([](const FtpScript::Upload &u, FileState &f) {
            return f.step == Step::Remove ? QList<QByteArray>{command("delete", {u.temporaryRaw})} : QList<QByteArray>();
        });
        break;
    case Pass::Remove:
        return false;
    }
    return !m_current.script.isEmpty();
}

bool FtpRunner::prepareRenames()
{
    using FtpScript::command;
    chooseSteps();
    m_current.pass = Pass::Rename;
    m_current.script = passScript([](const FtpScript::Upload &u, FileState &f) {
        if (f.step == Step::Rename)
            return QList<QByteArray>{command("rename", {u.temporaryRaw, u.targetRaw})};
        if (f.step == Step::Remove)
            return QList<QByteArray>{command("delete", {u.temporaryRaw})};
        return QList<QByteArray>();
    });
    return !m_current.script.isEmpty();
}

void FtpRunner::readStored()
{
    const QStringList stored = m_transcript.stored();
    for (int i = 0; i < m_current.files.size(); ++i) {
        const FtpScript::Upload &u = m_current.plan.uploads.at(i);
        FileState &f = m_current.files[i];
        f.stored = stored.contains(u.temporary);
        // Sent, nothing refused, and yet never confirmed: the run must not pass as a success.
        // (After a refusal, the failure's line already says that the run failed.)
        if (!f.stored && !m_transcript.failure() && m_transcript.sent().contains(u.temporary))
            m_current.problems << Messages::text("FtpNotConfirmed", "%1 was sent, but the server did not confirm it as stored; the old file stays")
                                      .arg(u.target);
    }
}

namespace {

// The final replies to one command, by argument, in the order they came.
QList<FtpTranscript::Reply> repliesTo(const QList<FtpTranscript::Reply> &replies, const QString &command,
                                      const QString &argument)
{
    QList<FtpTranscript::Reply> out;
    for (const FtpTranscript::Reply &r : replies)
        if (r.command == command && r.argument == argument)
            out << r;
    return out;
}

std::optional<qint64> sizeReply(const QList<FtpTranscript::Reply> &replies, const QString &name)
{
    const QList<FtpTranscript::Reply> found = repliesTo(replies, QStringLiteral("SIZE"), name);
    if (found.isEmpty() || found.last().code != 213)
        return std::nullopt;
    bool ok = false;
    const qint64 size = found.last().text.section(u' ', 1, 1).toLongLong(&ok);
    return ok ? std::optional<qint64>(size) : std::nullopt;
}

// The size a listing line gives for the file, in the Unix form ("-rw-r--r-- 1 u g 52080 Dec 15
// 07:46 name") or the Windows one ("12-15-26  07:46AM  52080 name").
std::optional<qint64> listedSize(const QStringList &lines, const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString base = name.section(u'/', -1);
    for (const QString &line : lines) {
        if (!line.endsWith(u' ' + base))
            continue;
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        bool ok = false;
        qint64 size = -1;
        if (words.size() >= 9 && words.first().startsWith(u'-'))
            size = words.at(4).toLongLong(&ok);
        else if (words.size() >= 4)
            size = words.at(2).toLongLong(&ok);
        if (ok)
            return size;
    }
    return std::nullopt;
}

} // namespace

void FtpRunner::readSizes()
{
    const QList<FtpTranscript::Reply> &replies = m_transcript.replies();
    for (int i = 0; i < m_current.files.size(); ++i) {
        const FtpScript::Upload &u = m_current.plan.uploads.at(i);
        FileState &f = m_current.files[i];
        if (!f.stored)
            continue;
        f.remoteSize = sizeReply(replies, u.temporary);
        f.sizeAsked = !f.remoteSize;
        if (f.keepExisting) {
            f.targetPresent = sizeReply(replies, u.target).has_value();
            f.targetAsked = !f.targetPresent;
        }
    }
}

void FtpRunner::readListing()
{
    const QList<FtpTranscript::Reply> &replies = m_transcript.replies();
    for (int i = 0; i < m_current.files.size(); ++i) {
        const FtpScript::Upload &u = m_current.plan.uploads.at(i);
        FileState &f = m_current.files[i];
        if (f.sizeAsked) {
            const QList<FtpTranscript::Reply> found = repliesTo(replies, QStringLiteral("LIST"), u.temporary);
            if (!found.isEmpty())
                f.remoteSize = listedSize(found.last().output, u.temporary);
        }
        if (f.targetAsked) {
            const QList<FtpTranscript::Reply> found = repliesTo(replies, QStringLiteral("LIST"), u.target);
            f.targetPresent = !found.isEmpty() && listedSize(found.last().output, u.target).has_value();
        }
    }
}

void FtpRunner::chooseSteps()
{
    for (int i = 0; i < m_current.files.size(); ++i) {
        const FtpScript::Upload &u = m_current.plan.uploads.at(i);
        FileState &f = m_current.files[i];
        if (!f.stored) {
            f.step = Step::None;
        } else if (f.keepExisting && f.targetPresent) {
            f.step = Step::Remove;  // the owner's file stays
        } else if (f.remoteSize && f.localSize >= 0 && *f.remoteSize != f.localSize) {
            m_current.problems << Messages::text("FtpNotWhole", "%1 did not arrive whole (%2 of %3 bytes); the old file stays")
                                      .arg(u.target)
                                      .arg(*f.remoteSize)
                                      .arg(f.localSize);
            f.step = Step::Remove;
        } else {
            // Without a size from the server, its confirmation of the store is all there is.
            f.step = Step::Rename;
        }
    }
}

void FtpRunner::readRenames(Step failedStep)
{
    // The renames' replies in the order of the uploads: the same target may come twice.
    QList<FtpTranscript::Reply> renames;
    for (const FtpTranscript::Reply &r : m_transcript.replies())
        if (r.command == QLatin1String("RNFR") || r.command == QLatin1String("RNTO"))
            renames << r;
    const Step asked = failedStep == Step::Retry ? Step::Rename : Step::Retry;
    qsizetype at = 0;
    for (int i = 0; i < m_current.files.size(); ++i) {
        const FtpScript::Upload &u = m_current.plan.uploads.at(i);
        FileState &f = m_current.files[i];
        if (f.step == Step::Remove && asked == Step::Rename)
            f.step = Step::None;  // removed by this pass
        if (f.step != asked)
            continue;
        f.step = Step::None;
        // RNFR names the temporary file; when it is refused, no RNTO follows.
        while (at < renames.size() && !(renames.at(at).command == QLatin1String("RNFR") && renames.at(at).argument == u.temporary))
            ++at;
        if (at >= renames.size())
            continue;
        const FtpTranscript::Reply from = renames.at(at++);
        const bool toFollows = at < renames.size() && renames.at(at).command == QLatin1String("RNTO");
        const FtpTranscript::Reply to = toFollows ? renames.at(at++) : FtpTranscript::Reply{};
        if (toFollows && to.code >= 200 && to.code < 300)
            continue;
        if (toFollows && failedStep == Step::Retry) {
            f.step = Step::Retry;
            continue;
        }
        m_current.problems << Messages::text("FtpNotPlaced", "%1 could not be put in place (%2)")
                                  .arg(u.target, toFollows ? to.text : from.text);
        f.step = failedStep == Step::Retry ? Step::None : Step::Remove;
    }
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
    // The first failure is the one to tell, then each file that did not reach its target.
    QStringList failures = m_current.problems;
    const QString failure = m_current.failure.isEmpty() ? failureOf(exitCode, status) : m_current.failure;
    if (!failure.isEmpty())
        failures.prepend(failure);
    m_lastTranscript = m_current.transcript;
    QStringList lines;
    for (const QString &detail : failures) {
        lines << Messages::text("FtpUploadFailed", "FTP upload (%1) failed: %2").arg(m_current.label, detail);
        LogStatus(lines.last());
    }
    m_lastFailure = lines.join(u'\n');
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
