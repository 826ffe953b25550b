#include "publish/FtpTranscript.h"
#include "common/Messages.h"

#include <QRegularExpression>

#include <utility>

namespace {

constexpr int kMaxDetailChars = 160;

// The reply's number when the line is a reply ("530 Login incorrect."), else 0. The client's
// own transfer summary ("553 bytes sent in 00:00") looks alike.
int replyCode(const QString &line)
{
    static const QRegularExpression re(QStringLiteral("^([1-5][0-9][0-9]) (?!bytes (sent|received) in )"));
    const QRegularExpressionMatch m = re.match(line);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The client's own error lines: "tnftp: Can't connect to `host:21': Connection refused".
bool isClientError(const QString &line, const QString &what)
{
    static const QRegularExpression re(QStringLiteral("^[\\w./+-]+: Can't (\\w+)"));
    const QRegularExpressionMatch m = re.match(line);
    return m.hasMatch() && m.captured(1) == what;
}

// The reason after the quoted name of a client error, or the whole line without a reason.
QString clientReason(const QString &line)
{
    const qsizetype at = line.lastIndexOf(QStringLiteral("': "));
    return at >= 0 ? line.mid(at + 3) : line.section(QStringLiteral(": "), 1);
}

QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    text = text.trimmed();
    return text.size() > kMaxDetailChars ? text.left(kMaxDetailChars) + QStringLiteral("...") : text;
}

} // namespace

void FtpTranscript::feed(const QByteArray &bytes)
{
    m_pending += bytes;
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        readLine(QString::fromLocal8Bit(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
}

void FtpTranscript::finish()
{
    if (!m_pending.isEmpty())
        readLine(QString::fromLocal8Bit(m_pending));
    m_pending.clear();
}

void FtpTranscript::fail(Stage stage, const QString &detail)
{
    if (!m_failure)
        m_failure = Failure{stage, oneLine(detail), stage == Stage::Put ? m_putRemote : QString()};
}

void FtpTranscript::refuse(const QString &detail)
{
    fail(Stage::Put, detail);
    m_refusals.insert(m_putRemote, oneLine(detail));
    m_putRemote.clear();
}

bool FtpTranscript::readShownCommand(const QString &line)
{
    static const QString kShown = QStringLiteral("---> ");
    if (line.startsWith(kShown)) {
        const QString rest = line.mid(kShown.size());
        const qsizetype blank = rest.indexOf(u' ');
        m_replies.append({blank < 0 ? rest : rest.left(blank), blank < 0 ? QString() : rest.mid(blank + 1), 0, {}, {}});
        m_awaitingReply = true;
        return true;
    }
    if (!m_awaitingReply)
        return false;
    const int code = replyCode(line);
    if (code == 0) {
        m_replies.last().output << line;
    } else if (code >= 200) {
        // The final reply: 1xx ones only announce the data connection.
        m_replies.last().code = code;
        m_replies.last().text = oneLine(line);
        m_awaitingReply = false;
    }
    return false;  // the line is read as any other too (the login's reply, the client's errors)
}

void FtpTranscript::readLine(const QString &raw)
{
    QString line = raw;
    line.remove(u'\r');
    m_lines << line;
    if (isClientError(line, QStringLiteral("connect")) || isClientError(line, QStringLiteral("lookup"))) {
        fail(Stage::Connect, clientReason(line));
        return;
    }
    if (line.startsWith(QStringLiteral("Not connected."))) {
        fail(Stage::Connect, line);
        return;
    }
    if (line.startsWith(QStringLiteral("Login failed."))) {
        fail(Stage::Login, line);
        return;
    }
    if (m_commandsShown && readShownCommand(line))
        return;
    if (line.startsWith(QStringLiteral("local: "))) {
        const qsizetype at = line.indexOf(QStringLiteral(" remote: "));
        m_putRemote = at >= 0 ? line.mid(at + 9) : QString();
        if (!m_putRemote.isEmpty())
            m_sent << m_putRemote;
        return;
    }
    if (isClientError(line, QStringLiteral("open")) && !m_putRemote.isEmpty()) {
        refuse(clientReason(line));
        return;
    }
    const int code = replyCode(line);
    if (code == 220)
        m_greeted = true;
    else if (code == 230)
        m_loggedIn = true;
    // Both complete a store (RFC 959 lists 226 and 250 for STOR).
    else if ((code == 226 || code == 250) && !m_putRemote.isEmpty())
        m_stored << std::exchange(m_putRemote, QString());
    if (code < 400)
        return;
    // With the commands shown, the client's own probes and the pass's commands answer for
    // themselves (replies()); only the connection and the login fail the run.
    if (m_commandsShown && m_loggedIn)
        return;
    if (!m_greeted) {
        fail(Stage::Connect, line);
    } else if (!m_loggedIn) {
        fail(Stage::Login, line);
    } else if (!m_putRemote.isEmpty()) {
        refuse(line);
    } else {
        fail(Stage::Command, line);
    }
}

QString FtpTranscript::describe(const Failure &f)
{
    switch (f.stage) {
    case Stage::Connect: return Messages::text("FtpCannotConnect", "cannot connect (%1)").arg(f.detail);
    case Stage::Login: return Messages::text("FtpLoginRefused", "login refused (%1)").arg(f.detail);
    case Stage::Put:
        return f.remote.isEmpty() ? Messages::text("FtpUploadRefused", "upload refused (%1)").arg(f.detail)
                                  : Messages::text("FtpFileRefused", "upload of %1 refused (%2)").arg(f.remote, f.detail);
    case Stage::Command: return Messages::text("FtpCommandRefused", "command refused (%1)").arg(f.detail);
    }
    return f.detail;
}
