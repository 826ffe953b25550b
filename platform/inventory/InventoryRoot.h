#pragma once
// Where the start-up inventory reads the computer's facts. Every source is an absolute Linux
// path (/proc, /sys, /etc, /usr/share) read below one root folder, so that tests can put a
// small fixture tree in place of the real system. The autostart folders follow the XDG rules
// and are read below the same root.

#include <QString>
#include <QStringList>

struct InventoryRoot {
    // The folder that stands for "/": empty or "/" reads the real system.
    QString rootPath;
    // $XDG_CONFIG_HOME and $XDG_CONFIG_DIRS, already resolved to absolute paths.
    QString configHome;
    QStringList configDirs;

    // The running system, with the XDG folders taken from the environment.
    static InventoryRoot system();
    // A fixture tree: the XDG folders are /home/user/.config and /etc/xdg below it.
    static InventoryRoot fixture(const QString &rootPath);

    // An absolute system path, below the root.
    QString path(const QString &absolute) const;
};
