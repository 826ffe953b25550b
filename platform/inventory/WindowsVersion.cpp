/*
 * Names Windows versions from their version record and names the running Linux system in the same
 * "Name (S)" form. `ServicePackText` cleans the service-pack field. The `Is…` tests match exact
 * platform, major and minor numbers, and `GetWindowsVersionName` picks the first match.
 * `GetSystemVersionName` reads os-release and the kernel release through the inventory readers
 * instead.
 */
#include "platform/inventory/WindowsVersion.h"

#include "platform/inventory/InventoryReaders.h"

QString ServicePackText(const WindowsVersionInfo &v)
{
    // Everything from the first NUL on is dropped, even if text follows it.
    const int nul = v.csdVersion.indexOf(QChar(u'\0'));
    const QString field = nul < 0 ? v.csdVersion : v.csdVersion.left(nul);
    // Only blanks are trimmed, as the field was filled with them.
    qsizetype from = 0, to = field.size();
    // Only U+0020 is skipped, so tabs or other whitespace stay in the result.
    while (from < to && field[from] == u' ')
        ++from;
    while (to > from && field[to - 1] == u' ')
        --to;
    return field.mid(from, to - from);
}

namespace {
// All three numbers must match exactly; the build number plays no part.
bool is(const WindowsVersionInfo &v, uint32_t platform, uint32_t major, uint32_t minor)
{
    return v.platformId == platform && v.majorVersion == major && v.minorVersion == minor;
}
} // namespace

bool IsWindows95(const WindowsVersionInfo &v) { return is(v, 1, 4, 0); }
bool IsWindows98(const WindowsVersionInfo &v) { return is(v, 1, 4, 10); }
bool IsWindowsME(const WindowsVersionInfo &v) { return is(v, 1, 4, 90); }
bool IsWindowsNT351(const WindowsVersionInfo &v) { return is(v, 2, 3, 51); }
bool IsWindowsNT4(const WindowsVersionInfo &v) { return is(v, 2, 4, 0); }
bool IsWindows2000(const WindowsVersionInfo &v) { return is(v, 2, 5, 0); }
bool IsWindowsXP(const WindowsVersionInfo &v) { return is(v, 2, 5, 1); }

QString GetWindowsVersionName(const WindowsVersionInfo &v)
{
    const QString s = ServicePackText(v);
    // The parentheses are always written, so an empty service-pack field gives "Windows 95 ()".
    auto named = [&s](const char *name) { return QString::fromLatin1(name) + QStringLiteral(" (") + s + u')'; };
    if (IsWindows95(v))
        return named("Windows 95");
    // A field of exactly "A" after trimming marks the second edition, which is named without
    // parentheses.
    if (IsWindows98(v))
        return s == QStringLiteral("A") ? QStringLiteral("Windows 98 SE") : named("Windows 98");
    if (IsWindowsME(v))
        return named("Windows ME");
    if (IsWindowsNT351(v))
        return named("Windows NT 3.51");
    if (IsWindowsNT4(v))
        return named("Windows NT 4.0");
    if (IsWindows2000(v))
        return named("Windows 2000");
    if (IsWindowsXP(v))
        return named("Windows XP");
    return {};
}

QString GetSystemVersionName(const InventoryRoot &root)
{
    QString name = inventory::readOsName(root);
    // The kernel release is still added, for example "Linux (6.1.0-13-amd64)".
    if (name.isEmpty())
        name = QStringLiteral("Linux");
    return name + QStringLiteral(" (") + inventory::kernelRelease(root) + u')';
}
