#pragma once
// Where the "start with the desktop session" entry lives. The registry layer hands the Run
// value to it; the program installs the desktop's implementation (platform/Autostart.h) at
// start-up, and tests install a fake.

#include <QString>

class AutostartEntry {
public:
    virtual ~AutostartEntry() = default;
    // The command line of the entry ("\"/path/J9_Server\" /autostarter"); a registry result
    // code: 0, or 2 when there is no entry.
    virtual int read(QString *commandLine) = 0;
    // Creates or replaces the entry; 0, or the code of the failure.
    virtual int write(const QString &commandLine) = 0;
    // 0, 2 when there was no entry, or the code of the failure.
    virtual int remove() = 0;
};
