#pragma once
// Reads the FTP client's transcript for failures. tnftp ends with exit code 0 after a refused
// connection, a refused login or a refused upload, so its transcript is the only account of
// what went wrong. The client runs verbose (-v): every reply to a command of the script shows
// with its number, while the replies to the client's own probes (SYST, EPSV) stay hidden, so a
// reply of class 4 or 5 in the transcript is a refusal of the script's work.
//
// The first failure counts; what follows it is mostly its consequence ("Not connected.").
//
// The passes that check, rename and remove the uploaded files run the client with its commands
// shown (-d): each "---> COMMAND argument" line names the command that the next reply answers,
// so every command of such a pass gets its own reply (`replies`). There the client's own probes
// show with their replies too, so only a refused connection or login counts as a failure.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class FtpTranscript {
public:
    enum class Stage { Connect, Login, Put, Command };

    struct Failure {
        Stage stage = Stage::Command;
        QString detail;  // the failing reply or the client's message, one line
        QString remote;  // for Put: the remote file name
    };

    // One command of a run with the commands shown, with its final reply.
    struct Reply {
        QString command;     // "SIZE", "RNTO", ...
        QString argument;    // as the client sent it
        int code = 0;        // 0: no reply came
        QString text;        // the reply line
        QStringList output;  // lines between the command and its reply (a listing)
    };

    // The transcript is of a run with -d.
    void setCommandsShown(bool shown) { m_commandsShown = shown; }

    // Bytes as the client writes them; lines may arrive in pieces.
    void feed(const QByteArray &bytes);
    // Reads a last line that has no line end.
    void finish();

    const std::optional<Failure> &failure() const { return m_failure; }
    // "cannot connect (Connection refused)", "login refused (530 Login incorrect.)", ...
    static QString describe(const Failure &failure);
    // The lines read so far.
    const QStringList &lines() const { return m_lines; }
    // The remote names of the transfers the server reported complete (226 or 250), in order.
    const QStringList &stored() const { return m_stored; }
    // The remote names of every transfer the client began, in order.
    const QStringList &sent() const { return m_sent; }
    // The refusal of each transfer the server or the client refused, by remote name: every
    // one of them, not only the first failure's.
    const QHash<QString, QString> &refusals() const { return m_refusals; }
    // The server accepted the login.
    bool loggedIn() const { return m_loggedIn; }
    const QList<Reply> &replies() const { return m_replies; }

private:
    void readLine(const QString &line);
    // Takes a "---> " line (true) or keeps a line that answers the shown command before it.
    bool readShownCommand(const QString &line);
    void fail(Stage stage, const QString &detail);
    // A refused or broken transfer: it stores nothing.
    void refuse(const QString &detail);

    QByteArray m_pending;
    QStringList m_lines;
    std::optional<Failure> m_failure;
    bool m_greeted = false;   // the server's 220 came
    bool m_loggedIn = false;  // 230 came
    QString m_putRemote;      // the remote name of the transfer in progress
    QStringList m_stored;
    QStringList m_sent;
    QHash<QString, QString> m_refusals;
    bool m_commandsShown = false;
    bool m_awaitingReply = false;  // a shown command has not had its final reply yet
    QList<Reply> m_replies;
};
