/*
 * Builds the root the inventory reads from, either the live system with XDG folders from the
 * environment or a fixture folder with fixed ones, and maps absolute system paths below it.
 */
#include "platform/inventory/InventoryRoot.h"

#include <QDir>

InventoryRoot InventoryRoot::system()
{
    InventoryRoot r;
    // The XDG defaults: ~/.config for the user's entries, /etc/xdg for the system's.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative or unset XDG_CONFIG_HOME is ignored in favour of the home folder's .config.
    r.configHome = QDir::isAbsolutePath(configHome) ? configHome : QDir::homePath() + QStringLiteral("/.config");
    for (const QString &dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            r.configDirs << dir;
    if (r.configDirs.isEmpty())
        r.configDirs << QStringLiteral("/etc/xdg");
    return r;
}

InventoryRoot InventoryRoot::fixture(const QString &rootPath)
{
    InventoryRoot r;
    r.rootPath = rootPath;
    r.configHome = QStringLiteral("/home/user/.config");
    r.configDirs = {QStringLiteral("/etc/xdg")};
    return r;
}

QString InventoryRoot::path(const QString &absolute) const
{
    if (rootPath.isEmpty() || rootPath == QStringLiteral("/"))
        return absolute;
    QString base = rootPath;
    // Trailing slashes are dropped so /tmp/fx/ and /proc join as /tmp/fx/proc.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + absolute;
}
