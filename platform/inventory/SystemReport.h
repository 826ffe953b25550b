#pragma once
// The system report System.dat: a header with date and time, the operating system, the system
// folder, computer and user name, the screen block, the font size, the capture drivers, the
// memory and the inventory. It is composed from plain values here, so that its layout is
// tested without a window, and written whole at every start (owner-only: it names the user,
// the host and every running program).

#include "platform/inventory/InventoryReaders.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

struct SystemReportInputs {
    QDateTime now;
    QLocale locale;
    QString osName;
    QString systemFolder;           // ends with "/"
    QString computerName;           // empty: the block is left out
    QString userName;
    QString screenLine;             // "Screen:" and its line, each ended by CR LF
    bool smallFonts = false;
    QString captureDrivers;         // the driver lines, each ended by CR LF
    std::optional<inventory::MemoryStatus> memory;
    QString inventory;              // `SystemReport`, the start-up inventory
};

// A byte count in megabytes with the locale's decimal separator, at most six characters but
// never fewer than the whole megabytes: 1,073,610,752 bytes read "1023.8", 16 GB "16384".
QString FormatMegabytes(uint64_t bytes, const QLocale &locale);

// The report text, without the final line break that the write adds.
QString ComposeSystemReport(const SystemReportInputs &in);

// Writes the text and one more CR LF as UTF-8, replacing the old file whole through a
// temporary file and a rename (a failed write leaves the old report); mode 0600.
bool WriteSystemReportFile(const QString &path, const QString &reportText);

// The machine's host name, whole; empty when it cannot be read.
QString ComputerName();
// The name of the user who runs the program, or empty.
QString UserNameText();
// The system's library folder, ending with "/".
QString SysDir();
