#pragma once
// The Linux sources of the start-up inventory, each read into a small value. A source that is
// missing or unreadable gives an empty value or nullopt; nothing here throws or blocks on user
// input. All paths go through InventoryRoot, so tests read a fixture tree instead.

#include "platform/inventory/InventoryRoot.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace inventory {

// The whole text of a small system file (files under /proc report size 0, so read to the end).
std::optional<QByteArray> readSmallFile(const QString &path);

// One DRM card (/sys/class/drm/cardN).
struct DisplayAdapter {
    QString card;            // "card0"
    QString description;     // vendor and device name from the PCI id list, or "PCI 8086:3e92"
    QString slot;            // "0000:00:02.0"; empty for a card that is not on PCI
    QString driver;          // kernel driver, "i915"; empty when it cannot be read
    QStringList monitors;    // connected outputs, "HDMI-A-1"
};
// nullopt when /sys/class/drm does not exist (no display driver framework at all).
std::optional<QList<DisplayAdapter>> readDisplayAdapters(const InventoryRoot &root);
// "Vendor Device" from the PCI id list (hwdata or pciutils), empty when not installed or not listed.
QString pciDeviceName(const InventoryRoot &root, uint32_t vendor, uint32_t device);

// One sound card of /proc/asound/cards.
struct SoundCard {
    int index = 0;
    QString id;          // "PCH"
    QString driver;      // "HDA-Intel"
    QString name;        // "HDA Intel PCH"
};
// nullopt when ALSA is not there (no /proc/asound/cards).
std::optional<QList<SoundCard>> readSoundCards(const InventoryRoot &root);
// The ALSA driver version of /proc/asound/version ("k6.1.0-13-amd64"); empty when unknown.
QString alsaVersion(const InventoryRoot &root);

struct CpuInfo {
    int count = 0;           // logical processors listed
    QString vendor;          // "GenuineIntel"
    QString modelName;       // "Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz"; empty when not listed
    QString family, model, stepping;
};
std::optional<CpuInfo> readCpuInfo(const InventoryRoot &root);

// One line of /proc/self/mounts, with its octal escapes (\040 for a blank) undone.
struct MountEntry {
    QString device;
    QString mountPoint;
    QString fsType;
};
QList<MountEntry> readMounts(const InventoryRoot &root);
// The mounts a user thinks of as drives: block devices and network shares, no pseudo file systems.
bool isDriveMount(const MountEntry &m);
// 0 unknown, 1 removable, 2 local, 3 network, 4 optical, 5 virtual (loop, device mapper of a
// loop file, RAM disk), as the drive list names them.
int driveType(const InventoryRoot &root, const MountEntry &m);

struct DriveSpace {
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;      // what an ordinary user may still write
};
// nullopt when the mount point cannot be asked (not ready, gone, no permission).
std::optional<DriveSpace> driveSpace(const InventoryRoot &root, const QString &mountPoint);

// One XDG autostart entry that will run at the next log-in.
struct AutostartItem {
    QString name;    // the entry's file name without ".desktop"
    QString exec;    // its Exec line
};
// The entries of one autostart folder, sorted by name; nullopt when the folder does not exist.
// Entries marked Hidden=true are switched off and left out.
std::optional<QList<AutostartItem>> readAutostartFolder(const QString &folder);

// The names (/proc/<pid>/comm) of the running processes in process-id order, kernel threads
// left out. nullopt when /proc cannot be listed.
std::optional<QStringList> readProcessNames(const InventoryRoot &root);

struct MemoryStatus {
    uint64_t totalBytes = 0;
    uint64_t availableBytes = 0;
};
std::optional<MemoryStatus> readMemory(const InventoryRoot &root);

// PRETTY_NAME of /etc/os-release (or /usr/lib/os-release), else NAME and VERSION; empty when
// neither file is there.
QString readOsName(const InventoryRoot &root);
// The running kernel's release ("6.1.0-13-amd64").
QString kernelRelease(const InventoryRoot &root);
// The version a kernel module reports (/sys/module/<name>/version), else the kernel release,
// which is the version of every module built with the kernel.
QString moduleVersion(const InventoryRoot &root, const QString &module);

} // namespace inventory
