#pragma once
// Reads the FTP client's transcript for failures. tnftp ends with exit code 0 after a refused
// connection, a refused login or a refused upload, so its transcript is the only account of
// what went wrong. The client runs verbose (-v): every reply to a command of the script shows
// with its number, while the replies to the client's own probes (SYST, EPSV) stay hidden, so a
// reply of class 4 or 5 in the transcript is a refusal of the script's work.
//
// The first failure counts; what follows it is mostly its consequence ("Not connected.").

#include <QByteArray>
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

    // Bytes as the client writes them; lines may arrive in pieces.
    void feed(const QByteArray &bytes);
    // Reads a last line that has no line end.
    void finish();

    const std::optional<Failure> &failure() const { return m_failure; }
    // "cannot connect (Connection refused)", "login refused (530 Login incorrect.)", ...
    static QString describe(const Failure &failure);
    // The lines read so far.
    const QStringList &lines() const { return m_lines; }
    // The remote names of the transfers the server reported complete (226), in order.
    const QStringList &stored() const { return m_stored; }

private:
    void readLine(const QString &line);
    void fail(Stage stage, const QString &detail);

    QByteArray m_pending;
    QStringList m_lines;
    std::optional<Failure> m_failure;
    bool m_greeted = false;   // the server's 220 came
    bool m_loggedIn = false;  // 230 came
    QString m_putRemote;      // the remote name of the transfer in progress
    QStringList m_stored;
};
