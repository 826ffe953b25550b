/*
 * Lists and dials dial-up connections through NetworkManager's client, which run starts as a child
 * process. run keeps an event loop going until the client ends, the deadline passes or a program
 * stop is requested. listEntries filters the terse NAME,TYPE listing through parseConnections, and
 * dial brings one connection up by name. Both turn the run's started, finished and exit-code
 * answers into an error text.
 */
#include "platform/DialupNmcli.h"

#include "common/AppState.h"
#include "common/Messages.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

DialupNmcli::DialupNmcli(QString program) : DialupNmcli(std::move(program), Timing{}) {}

DialupNmcli::DialupNmcli(QString program, Timing timing)
    : m_program(std::move(program)), m_timing(timing)
{
}

bool DialupNmcli::isDialupType(const QString &type)
{
    // NetworkManager shows Bluetooth dial-up networking as "bluetooth" (the same type as a
    // personal-area link); the terse list cannot tell them apart, so both are offered.
    static const QStringList kinds{QStringLiteral("gsm"), QStringLiteral("cdma"),
                                   QStringLiteral("pppoe"), QStringLiteral("bluetooth")};
    return kinds.contains(type.trimmed(), Qt::CaseInsensitive);
}

// For My\:Link:gsm the fields are My:Link and gsm; a backslash at the very end stays as it is.
QStringList DialupNmcli::splitTerseLine(const QString &line)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size()) {
            field += line.at(++i);
        } else if (c == u':') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

QStringList DialupNmcli::parseConnections(const QByteArray &output)
{
    QStringList names;
    const QStringList lines = QString::fromUtf8(output).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = splitTerseLine(line);
        // Blank lines, rows with any other field count and rows without a name are skipped.
        if (fields.size() != 2 || fields.at(0).isEmpty() || !isDialupType(fields.at(1)))
            continue;
        names << fields.at(0);
    }
    return names;
}

QStringList DialupNmcli::listArguments()
{
    return {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("NAME,TYPE"),
            QStringLiteral("connection"), QStringLiteral("show")};
}

QStringList DialupNmcli::dialArguments(const QString &name, int waitSeconds)
{
    // "id" makes the client take the next argument as a name, even one that looks like an
    // option or a UUID.
    return {QStringLiteral("--wait"), QString::number(waitSeconds), QStringLiteral("connection"),
            QStringLiteral("up"), QStringLiteral("id"), name};
}

DialupNmcli::RunResult DialupNmcli::run(const QStringList &arguments, int timeoutMs)
{
    RunResult result;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The C locale keeps the client's messages and output untranslated.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QTimer stopPoll;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a failed start ends the loop here; after other errors the loop waits for finished, the
    // deadline or the stop poll.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Polls every 50 ms, so a program stop does not have to wait out the whole timeout.
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        if (app().flags.StopRequested)
            loop.quit();
    });
    process.start(m_program, arguments, QIODevice::ReadOnly);
    deadline.start(timeoutMs);
    stopPoll.start(50);
    // If the start has already failed, the quit from the error signal came before the loop and
    // would be lost, so the loop is skipped instead of waiting out the deadline.
    if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
        loop.exec();

    result.started = process.error() != QProcess::FailedToStart;
    // A crash, or a run cut off by the deadline or a stop, counts as not finished, with exit code
    // -1.
    result.finished = result.started && process.state() == QProcess::NotRunning
        && process.exitStatus() == QProcess::NormalExit;
    if (process.state() != QProcess::NotRunning) {
        // A client still running after a timeout or stop is killed, then given up to a second to
        // end.
        process.kill();
        process.waitForFinished(1000);
    }
    result.exitCode = result.finished ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

DialupList DialupNmcli::listEntries()
{
    DialupList list;
    const RunResult r = run(listArguments(), m_timing.listTimeoutMs);
    // A failed start means the client is missing; a failed or unfinished run carries the client's
    // error output.
    if (!r.started) {
        list.error = Messages::text("NmcliMissing", "NetworkManager's nmcli is not installed");
        return list;
    }
    if (!r.finished || r.exitCode != 0) {
        list.error = Messages::text("NmcliNoList", "nmcli could not list the connections: %1").arg(QString::fromUtf8(r.err).trimmed());
        return list;
    }
    list.ok = true;
    list.names = parseConnections(r.out);
    return list;
}

DialResult DialupNmcli::dial(const QString &name)
{
    DialResult result;
    if (name.isEmpty()) {
        result.error = Messages::text("NoDialupEntry", "no dial-up entry chosen");
        return result;
    }
    // With the default timing the client's 25-second wait ends before the 30-second limit, so a
    // slow line usually fails with the client's own message.
    const RunResult r = run(dialArguments(name, m_timing.dialWaitSeconds), m_timing.dialTimeoutMs);
    if (!r.started)
        result.error = QStringLiteral("NetworkManager's nmcli is not installed");
    else if (!r.finished)
        result.error = Messages::text("NmcliUnfinished", "nmcli did not finish");
    else if (r.exitCode != 0)
        result.error = QString::fromUtf8(r.err).trimmed();
    result.ok = r.started && r.finished && r.exitCode == 0;
    return result;
}
