#pragma once
// Dial-up entries through NetworkManager's command-line client. The client is started
// directly with an argument list, never through a shell, so an entry name reaches it as one
// argument whatever characters it holds. Without the client the list is empty and a dial
// fails with a clear error.

#include "platform/Dialup.h"

#include <QByteArray>
#include <QStringList>

class DialupNmcli : public Dialup {
public:
    struct Timing {
        int listTimeoutMs = 5000;
        int dialWaitSeconds = 25;  // handed to the client as its own activation wait
        int dialTimeoutMs = 30000; // our limit, in case the client itself hangs
    };

    explicit DialupNmcli(QString program = QStringLiteral("nmcli"));
    explicit DialupNmcli(QString program, Timing timing);

    DialupList listEntries() override;
    DialResult dial(const QString &name) override;

    // The connection types that dial a line.
    static bool isDialupType(const QString &type);
    // One line of terse output split at the ':' that are not escaped as "\:", with the
    // escapes "\:" and "\\" undone.
    static QStringList splitTerseLine(const QString &line);
    // The names of the dial-up connections in the output of
    // "nmcli -t -f NAME,TYPE connection show", in their order.
    static QStringList parseConnections(const QByteArray &output);

    static QStringList listArguments();
    static QStringList dialArguments(const QString &name, int waitSeconds);

private:
    struct RunResult {
        bool started = false;
        bool finished = false;
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    RunResult run(const QStringList &arguments, int timeoutMs);

    QString m_program;
    Timing m_timing;
};
