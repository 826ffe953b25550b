#include "publish/FtpRunner.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Messages.h"
#include "publish/ExitWait.h"

#include <QFileInfo>
#include <QRegularExpression>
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
    return FtpScript::escapeWord(value, ok);
}

void FtpRunner::run(const QByteArray &script, const QString &label, const QStringList &keepExisting)
{
    Job job;
    job.plan = FtpScript::stageUploads(script);
    job.label = label;
    for (const FtpScript::Upload &upload : job.plan.uploads) {
        FileState file;
        file.keepExisting = keepExisting.contains(upload.local);
        job.files << file;
    }
    // The temporary names go first: a run cut earlier may have left them, and some servers
    // never store over an existing file. The server's 550 for a name that is not there is
    // just an answer.
    job.pass = Pass::Clear;
    job.script = FtpScript::laterPass(job.plan, [&job](int i) {
        return QList<QByteArray>{FtpScript::command("delete", {job.plan.uploads.at(i).temporaryRaw})};
    });
    if (job.script.isEmpty()) {
        job.pass = Pass::Store;
        job.script = job.plan.firstPass;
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
        report(Messages::text("FtpClientMissing", "FTP client %1 not found").arg(m_program));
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
        report(Messages::text("FtpClientNotStarted", "FTP client could not start"));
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
    // A failure ends the run, all but a refused transfer in the store pass: that is told with
    // its file, and the run goes on to put the others in place and to remove what it left.
    const auto keep = [this](const QString &failure) {
        if (!failure.isEmpty() && m_current.failure.isEmpty())
            m_current.failure = failure;
        return failure.isEmpty();
    };
    bool goOn = false;
    if (m_current.pass == Pass::Store) {
        const std::optional<FtpTranscript::Failure> &failure = m_transcript.failure();
        const bool fileRefused = failure && failure->stage == FtpTranscript::Stage::Put
            && std::any_of(m_current.plan.uploads.cbegin(), m_current.plan.uploads.cend(),
                           [&](const FtpScript::Upload &u) { return u.temporary == failure->remote; });
        if (failure && !fileRefused)
            keep(FtpTranscript::describe(*failure));
        keep(processFailure(exitCode, status));
        // Once logged in, the server may hold temporary files of this run: the clean-up runs.
        m_current.reached = m_transcript.loggedIn();
        goOn = m_current.reached;
    } else {
        goOn = keep(failureOf(exitCode, status));
    }
    // The next pass runs before any other run starts.
    if (goOn && preparePass()) {
        m_queue.prepend(m_current);
        startNext();
        return;
    }
    endJob();
}

QByteArray FtpRunner::passScript(const std::function<QList<QByteArray>(const FtpScript::Upload &, FileState &)> &linesFor)
{
    return FtpScript::laterPass(m_current.plan, [&](int i) { return linesFor(m_current.plan.uploads.at(i), m_current.files[i]); });
}

bool FtpRunner::preparePass()
{
    switch (m_current.pass) {
    case Pass::Clear:
        if (!readFolders())
            return false;
        break;
    case Pass::Store:
        readStored();
        // Cut by the time-out: nothing is put in place, but what the run left goes.
        if (m_timedOut)
            return nextPassAfter(Pass::Retry);
        break;
    case Pass::Check: readSizes(); break;
    case Pass::List: readListing(); break;
    case Pass::Rename: readRenames(Step::Rename); break;
    case Pass::Retry: readRenames(Step::Retry); break;
    case Pass::Remove: return false;
    }
    return nextPassAfter(m_current.pass);
}

bool FtpRunner::nextPassAfter(Pass pass)
{
    while (pass != Pass::Remove) {
        pass = Pass(int(pass) + 1);
        m_current.pass = pass;
        m_current.script = scriptFor(pass);
        if (!m_current.script.isEmpty())
            return true;
    }
    return false;
}

QByteArray FtpRunner::scriptFor(Pass pass)
{
    using FtpScript::command;
    using Lines = QList<QByteArray>;
    switch (pass) {
    case Pass::Clear:
        break;  // built with the run
    case Pass::Store:
        return m_current.plan.firstPass;
    case Pass::Check:
        // The size of each stored file, and whether a file that must not be replaced is there.
        return passScript([](const FtpScript::Upload &u, FileState &f) {
            Lines lines;
            if (f.stored && f.keepExisting)
                lines << command("size", {u.targetRaw});
            if (f.stored)
                lines << command("size", {u.temporaryRaw});
            return lines;
        });
    case Pass::List:
        // Where SIZE gave no answer, the listing tells.
        return passScript([](const FtpScript::Upload &u, FileState &f) {
            Lines lines;
            if (f.targetAsked)
                lines << command("dir", {u.targetRaw});
            if (f.sizeAsked)
                lines << command("dir", {u.temporaryRaw});
            return lines;
        });
    case Pass::Rename:
        chooseSteps();
        return passScript([](const FtpScript::Upload &u, FileState &f) {
            return f.step == Step::Rename ? Lines{command("rename", {u.temporaryRaw, u.targetRaw})} : Lines();
        });
    case Pass::Retry:
        // The server would not rename onto an existing file: the target goes first.
        return passScript([](const FtpScript::Upload &u, FileState &f) {
            return f.step == Step::Retry
                ? Lines{command("delete", {u.targetRaw}), command("rename", {u.temporaryRaw, u.targetRaw})}
                : Lines();
        });
    case Pass::Remove:
        // Every temporary file not put in place: cut, refused, not whole, kept or not renamed.
        return passScript([](const FtpScript::Upload &u, FileState &f) {
            return f.placed ? Lines() : Lines{command("delete", {u.temporaryRaw})};
        });
    }
    return {};
}

bool FtpRunner::readFolders()
{
    // The client tries XCWD where the server does not know CWD; only the last answer counts.
    const QList<FtpTranscript::Reply> &replies = m_transcript.replies();
    for (qsizetype i = 0; i < replies.size(); ++i) {
        const FtpTranscript::Reply &r = replies.at(i);
        if ((r.command != QLatin1String("CWD") && r.command != QLatin1String("XCWD")) || r.code < 400)
            continue;
        if (r.command == QLatin1String("CWD") && i + 1 < replies.size() && replies.at(i + 1).command == QLatin1String("XCWD"))
            continue;
        m_current.failure = Messages::text("FtpFolderRefused", "remote folder %1 refused (%2); nothing was uploaded")
                                .arg(r.argument, r.text);
        m_current.reached = true;  // the server answered: each file is named as not put in place
        return false;
    }
    return true;
}

void FtpRunner::readStored()
{
    const QStringList &stored = m_transcript.stored();
    for (int i = 0; i < m_current.files.size(); ++i) {
        const FtpScript::Upload &u = m_current.plan.uploads.at(i);
        FileState &f = m_current.files[i];
        f.stored = stored.contains(u.temporary);
        if (f.stored)
            continue;
        if (m_transcript.refusals().contains(u.temporary))
            f.problem = Messages::text("FtpNotStored", "%1 did not arrive (%2); the old file stays")
                            .arg(u.target, m_transcript.refusals().value(u.temporary));
        // Sent, not refused, and yet never confirmed: the run must not pass as a success.
        else if (m_transcript.sent().contains(u.temporary))
            f.problem = Messages::text("FtpNotConfirmed", "%1 was sent, but the server did not confirm it as stored; the old file stays")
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
        f.step = Step::None;
        if (!f.stored)
            continue;
        if (f.keepExisting && f.targetPresent) {
            f.kept = true;  // the owner's file stays
        } else if (f.remoteSize && f.localSize >= 0 && *f.remoteSize != f.localSize) {
            f.problem = Messages::text("FtpNotWhole", "%1 did not arrive whole (%2 of %3 bytes); the old file stays")
                            .arg(u.target)
                            .arg(*f.remoteSize)
                            .arg(f.localSize);
        } else {
            // Without a size from the server, its confirmation of the store is all there is.
            f.step = Step::Rename;
        }
    }
}

void FtpRunner::readRenames(Step asked)
{
    // The renames' replies in the order of the uploads: the same target may come twice.
    QList<FtpTranscript::Reply> renames;
    for (const FtpTranscript::Reply &r : m_transcript.replies())
        if (r.command == QLatin1String("RNFR") || r.command == QLatin1String("RNTO"))
            renames << r;
    qsizetype at = 0;
    for (int i = 0; i < m_current.files.size(); ++i) {
        const FtpScript::Upload &u = m_current.plan.uploads.at(i);
        FileState &f = m_current.files[i];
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
        if (toFollows && to.code >= 200 && to.code < 300) {
            f.placed = true;
            continue;
        }
        // Refused at RNTO: maybe only onto an existing file. Refused at RNFR, the server does
        // not rename at all, and deleting the target first would only lose the old file.
        if (toFollows && asked == Step::Rename) {
            f.step = Step::Retry;
            continue;
        }
        f.problem = Messages::text("FtpNotPlaced", "%1 could not be put in place (%2)").arg(u.target, toFollows ? to.text : from.text);
    }
}

QString FtpRunner::processFailure(int exitCode, QProcess::ExitStatus status) const
{
    if (m_timedOut)
        return Messages::text("FtpTimedOut", "timed out");
    if (status != QProcess::NormalExit)
        return Messages::text("FtpClientEnded", "the FTP client was ended");
    if (exitCode != 0)
        return Messages::text("FtpClientExitCode", "the FTP client ended with code %1").arg(exitCode);
    return {};
}

QString FtpRunner::failureOf(int exitCode, QProcess::ExitStatus status) const
{
    if (const auto &failure = m_transcript.failure())
        return FtpTranscript::describe(*failure);
    return processFailure(exitCode, status);
}

void FtpRunner::report(const QString &line)
{
    LogStatus(line);
    // The upload at the program's end: the event log closes with the window.
    if (app().flags.StopRequested)
        qWarning("%s", qPrintable(line));
}

void FtpRunner::endJob()
{
    // What ended or spoilt the run, then each file that did not reach its target. A run that
    // never reached the server has nothing to say of its files.
    QStringList failures;
    if (!m_current.failure.isEmpty())
        failures << m_current.failure;
    for (int i = 0; m_current.reached && i < m_current.files.size(); ++i) {
        const FileState &f = m_current.files.at(i);
        if (f.placed || f.kept)
            continue;
        failures << (f.problem.isEmpty() ? Messages::text("FtpNotFinished", "%1 was not put in place; the old file stays")
                                                 .arg(m_current.plan.uploads.at(i).target)
                                         : f.problem);
    }
    m_lastTranscript = m_current.transcript;
    QStringList lines;
    for (const QString &detail : failures) {
        lines << Messages::text("FtpUploadFailed", "FTP upload (%1) failed: %2").arg(m_current.label, detail);
        report(lines.last());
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
