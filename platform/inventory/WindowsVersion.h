#pragma once
// The names of the Windows versions the system report has always known, from the version
// record that Windows reports, and the Linux system's name in the same "Name (S)" form. The
// table stays so that a report written on Windows and one written here read alike.

#include "platform/inventory/InventoryRoot.h"

#include <QString>
#include <cstdint>

struct WindowsVersionInfo {
    uint32_t platformId = 0;     // 1 the Windows 95 family, 2 the NT family
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    uint32_t buildNumber = 0;    // read, never shown
    QString csdVersion;          // the service-pack field as the record holds it, NULs included
};

// The service-pack field up to its first NUL, trimmed of blanks.
QString ServicePackText(const WindowsVersionInfo &v);

bool IsWindows95(const WindowsVersionInfo &v);
bool IsWindows98(const WindowsVersionInfo &v);
bool IsWindowsME(const WindowsVersionInfo &v);
bool IsWindowsNT351(const WindowsVersionInfo &v);
bool IsWindowsNT4(const WindowsVersionInfo &v);
bool IsWindows2000(const WindowsVersionInfo &v);
bool IsWindowsXP(const WindowsVersionInfo &v);

// "Windows XP (Service Pack 2)", "Windows 98 SE", …; empty for a version not in the table.
QString GetWindowsVersionName(const WindowsVersionInfo &v);

// The running system: its name from os-release and, in parentheses, the kernel release,
// "Debian GNU/Linux 12 (bookworm) (6.1.0-13-amd64)". "Linux" when os-release is missing.
QString GetSystemVersionName(const InventoryRoot &root);
