#pragma once
// Dial-up entries: the connections of the system that dial a line (mobile broadband, PPPoE,
// Bluetooth dial-up networking). The network utilities list them for `rascombo` and redial one
// when keeping the line alive fails. `DialupNmcli` asks NetworkManager; tests use a fake.

#include <QString>
#include <QStringList>

struct DialupList {
    bool ok = false;       // false: the system could not be asked (no NetworkManager)
    QStringList names;     // entry names in the system's order
    QString error;         // why it could not be asked
};

struct DialResult {
    bool ok = false;
    QString error;         // the dialler's message when it failed
};

class Dialup {
public:
    virtual ~Dialup() = default;
    virtual DialupList listEntries() = 0;
    // Brings the named entry up; returns when it is up, failed, timed out or the program
    // is stopping (the event loop runs meanwhile).
    virtual DialResult dial(const QString &name) = 0;
};
