/*
 * Turns Linux pseudo-files and sysfs folders, all addressed through InventoryRoot::path, into the
 * small values the inventory report prints. Most readers load a whole file with readSmallFile,
 * split it on newlines and pick fields by prefix, by regular expression or by position; keyValue
 * serves uevent, autostart entries and os-release alike. The readers keep no state between calls
 * and may run in any order; readDisplayAdapters calls pciDeviceName, and moduleVersion falls back
 * to kernelRelease.
 */
#include "platform/inventory/InventoryReaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>
#include <sys/statvfs.h>

namespace inventory {

// Only a failed open gives nullopt; a file that opens but holds nothing gives an empty array,
// which callers treat as present.
std::optional<QByteArray> readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

namespace {
// A missing file and an empty one both give an empty string; trimming also removes the trailing
// newline that sysfs values end with.
QString readTrimmed(const QString &path)
{
    return QString::fromUtf8(readSmallFile(path).value_or(QByteArray())).trimmed();
}

// KEY=VALUE lines, as uevent, os-release and desktop entries write them.
QString keyValue(const QList<QByteArray> &lines, const QByteArray &key)
{
    // The first line that starts with exactly KEY= wins, so a blank before the equals sign does
    // not match; DRIVER against the line DRIVER=i915 gives i915, and a missing key gives an empty
    // string.
    const QByteArray prefix = key + '=';
    for (const QByteArray &line : lines)
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size())).trimmed();
    return {};
}

// Text that does not parse as hexadecimal gives 0, which readDisplayAdapters takes to mean no PCI
// vendor.
uint32_t hexId(const QString &text)
{
    bool ok = false;
    const uint32_t v = text.trimmed().toUInt(&ok, 16);
    return ok ? v : 0;
}

// Connector folders carry the card's name as prefix, as card0-HDMI-A-1; only those whose status
// reads connected are kept, with the prefix cut off to leave HDMI-A-1, in name order.
QStringList connectedOutputs(const QString &drmDir, const QString &card)
{
    QStringList out;
    const QString prefix = card + u'-';
    const QStringList entries = QDir(drmDir).entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &e : entries)
        if (readTrimmed(drmDir + u'/' + e + QStringLiteral("/status")) == QStringLiteral("connected"))
            out << e.mid(prefix.size());
    return out;
}

// card12 gives 12 from the text after the four letters of card, so the sort below puts card2
// before card10, which plain name order would not.
int cardNumber(const QString &card) { return card.mid(4).toInt(); }
} // namespace

std::optional<QList<DisplayAdapter>> readDisplayAdapters(const InventoryRoot &root)
{
    const QString drmDir = root.path(QStringLiteral("/sys/class/drm"));
    QDir dir(drmDir);
    if (!dir.exists())
        return std::nullopt;
    // Connector folders share the card prefix, so only names that are exactly card plus digits
    // count as cards.
    static const QRegularExpression cardName(QStringLiteral("^card\\d+$"));
    QStringList cards = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(cardName);
    std::sort(cards.begin(), cards.end(), [](const QString &a, const QString &b) { return cardNumber(a) < cardNumber(b); });
    QList<DisplayAdapter> adapters;
    for (const QString &card : cards) {
        DisplayAdapter a;
        a.card = card;
        const QString device = drmDir + u'/' + card + QStringLiteral("/device");
        const QList<QByteArray> uevent = readSmallFile(device + QStringLiteral("/uevent")).value_or(QByteArray()).split('\n');
        a.driver = keyValue(uevent, "DRIVER");
        // When uevent names no driver, the device's driver symlink is followed and the last part
        // of its target taken as the name.
        if (a.driver.isEmpty())
            a.driver = QFileInfo(QFileInfo(device + QStringLiteral("/driver")).symLinkTarget()).fileName();
        a.slot = keyValue(uevent, "PCI_SLOT_NAME");
        const uint32_t vendor = hexId(readTrimmed(device + QStringLiteral("/vendor")));
        const uint32_t product = hexId(readTrimmed(device + QStringLiteral("/device")));
        // A vendor of 0, from a missing or unparsable vendor file, marks a card off PCI, described
        // by its driver instead; a vendor absent from the id list, or no list at all, gives the
        // hex form with each id padded to four digits.
        if (vendor != 0) {
            a.description = pciDeviceName(root, vendor, product);
            if (a.description.isEmpty())
                a.description = QStringLiteral("PCI %1:%2").arg(vendor, 4, 16, QChar(u'0')).arg(product, 4, 16, QChar(u'0'));
        } else {
            a.description = a.driver;
        }
        a.monitors = connectedOutputs(drmDir, card);
        adapters << a;
    }
    return adapters;
}

QString pciDeviceName(const InventoryRoot &root, uint32_t vendor, uint32_t device)
{
    // The hwdata list is tried first; the second is opened only when the first is missing or does
    // not name the vendor, because a found vendor always returns before the loop goes on.
    for (const char *list : {"/usr/share/hwdata/pci.ids", "/usr/share/misc/pci.ids"}) {
        QFile f(root.path(QString::fromLatin1(list)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Vendors stand at the line start ("8086  Intel Corporation"), their devices below them
        // after one tab ("\t3e92  CoffeeLake-S GT2"); subsystems use two tabs.
        const QByteArray vendorKey = QByteArray::number(vendor, 16).rightJustified(4, '0') + "  ";
        // For device 0x3e92 the key is a tab, 3e92 and two blanks, in lower-case hex; a subsystem
        // line starts with two tabs and so cannot match it.
        const QByteArray deviceKey = '\t' + QByteArray::number(device, 16).rightJustified(4, '0') + "  ";
        QString vendorName;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().chopped(1);
            if (vendorName.isEmpty()) {
                if (line.startsWith(vendorKey))
                    vendorName = QString::fromUtf8(line.mid(vendorKey.size())).trimmed();
                continue;
            }
            // The next line that is neither indented, a comment nor blank starts another vendor
            // and ends the search in this vendor's block.
            if (!line.startsWith('\t') && !line.startsWith('#') && !line.isEmpty())
                break;
            if (line.startsWith(deviceKey))
                return vendorName + u' ' + QString::fromUtf8(line.mid(deviceKey.size())).trimmed();
        }
        // A listed vendor with an unlisted device gives just the vendor name.
        if (!vendorName.isEmpty())
            return vendorName;
    }
    return {};
}

std::optional<QList<SoundCard>> readSoundCards(const InventoryRoot &root)
{
    const std::optional<QByteArray> text = readSmallFile(root.path(QStringLiteral("/proc/asound/cards")));
    if (!text)
        return std::nullopt;
    // " 0 [PCH            ]: HDA-Intel - HDA Intel PCH", then a continuation line with the
    // long name; "--- no soundcards ---" when there is none.
    static const QRegularExpression head(QStringLiteral("^\\s*(\\d+)\\s+\\[([^\\]]*)\\]:\\s*(.*?)\\s+-\\s+(.*)$"));
    QList<SoundCard> cards;
    // Lines that miss the head pattern, such as the long-name continuation lines and the
    // no-soundcards line, are skipped, so a system without cards gives an empty list rather than
    // nullopt.
    for (const QByteArray &raw : text->split('\n')) {
        const QRegularExpressionMatch m = head.match(QString::fromUtf8(raw));
        if (!m.hasMatch())
            continue;
        // The lazy driver capture stops at the first blank-dash-blank, so a dash later on stays
        // inside the name field.
        cards << SoundCard{m.captured(1).toInt(), m.captured(2).trimmed(), m.captured(3).trimmed(), m.captured(4).trimmed()};
    }
    return cards;
}

QString alsaVersion(const InventoryRoot &root)
{
    // "Advanced Linux Sound Architecture Driver Version k6.1.0-13-amd64."
    QString text = readTrimmed(root.path(QStringLiteral("/proc/asound/version")));
    // The last occurrence of the word is used and 8 skips it with its blank; the sample line
    // leaves k6.1.0-13-amd64 once the closing period is chopped, and text without the word gives
    // an empty string.
    const int at = text.lastIndexOf(QStringLiteral("Version "));
    if (at < 0)
        return {};
    text = text.mid(at + 8).trimmed();
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

std::optional<CpuInfo> readCpuInfo(const InventoryRoot &root)
{
    const std::optional<QByteArray> text = readSmallFile(root.path(QStringLiteral("/proc/cpuinfo")));
    if (!text)
        return std::nullopt;
    CpuInfo info;
    // The first processor's fields describe the model; every "processor" line is one more
    // logical processor. ARM systems name the model "Model" or "Hardware" instead.
    for (const QByteArray &raw : text->split('\n')) {
        const int colon = raw.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = raw.left(colon).trimmed();
        const QString value = QString::fromUtf8(raw.mid(colon + 1)).trimmed();
        // Keys are compared whole, so model name and model stay apart; every other field keeps its
        // first value, so later processors never overwrite the first one's, and the ARM
        // implementer line stands in for a vendor.
        if (key == "processor")
            ++info.count;
        else if (key == "vendor_id" && info.vendor.isEmpty())
            info.vendor = value;
        else if (key == "CPU implementer" && info.vendor.isEmpty())
            info.vendor = QStringLiteral("CPU implementer ") + value;
        else if ((key == "model name" || key == "Model" || key == "Hardware") && info.modelName.isEmpty())
            info.modelName = value;
        else if (key == "cpu family" && info.family.isEmpty())
            info.family = value;
        else if (key == "model" && info.model.isEmpty())
            info.model = value;
        else if (key == "stepping" && info.stepping.isEmpty())
            info.stepping = value;
    }
    return info;
}

namespace {
// /proc/self/mounts writes blanks, tabs, new lines and backslashes as octal escapes.
QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // A backslash needs three more bytes after it: \040 reads as octal 40, which is 32, a
        // blank; a backslash without three octal digits after it is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

bool isNetworkType(const QString &type)
{
    static const QStringList kinds{QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                   QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
                                   QStringLiteral("davfs"), QStringLiteral("afs")};
    return kinds.contains(type);
}
} // namespace

QList<MountEntry> readMounts(const InventoryRoot &root)
{
    QList<MountEntry> mounts;
    // An unreadable mounts file gives an empty list, not nullopt.
    const QByteArray text = readSmallFile(root.path(QStringLiteral("/proc/self/mounts"))).value_or(QByteArray());
    for (const QByteArray &line : text.split('\n')) {
        // Escaped fields hold no raw blanks, so collapsing whitespace and splitting on single
        // blanks keeps device, mount point and type at indexes 0 to 2; the final empty line has
        // fewer fields and is skipped.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 3)
            continue;
        mounts << MountEntry{unescapeMountField(f[0]), unescapeMountField(f[1]), QString::fromUtf8(f[2])};
    }
    return mounts;
}

bool isDriveMount(const MountEntry &m)
{
    return m.device.startsWith(QStringLiteral("/dev/")) || isNetworkType(m.fsType);
}

int driveType(const InventoryRoot &root, const MountEntry &m)
{
    // The checks run from most to least specific: network type, anything outside /dev as unknown,
    // optical, virtual, and only then the removable flag.
    if (isNetworkType(m.fsType))
        return 3;
    if (!m.device.startsWith(QStringLiteral("/dev/")))
        return 0;
    // A /dev/disk/by-… link names the same block device under another name.
    QString name = QFileInfo(m.device).fileName();
    // A link such as /dev/disk/by-label/DATA resolves to the real node, say /dev/sda1, so the name
    // tests see sda1; an unresolvable path keeps the name from the mount line.
    const QString target = QFileInfo(root.path(m.device)).canonicalFilePath();
    if (!target.isEmpty())
        name = QFileInfo(target).fileName();
    if (m.fsType == QStringLiteral("iso9660") || m.fsType == QStringLiteral("udf") || name.startsWith(QStringLiteral("sr")))
        return 4;
    if (name.startsWith(QStringLiteral("loop")) || name.startsWith(QStringLiteral("ram")) || name.startsWith(QStringLiteral("zram")))
        return 5;
    // A partition has no "removable" of its own; its disk, the folder above it in the device
    // tree that the class entry links to, has.
    const QString block = root.path(QStringLiteral("/sys/class/block/") + name);
    // For sda1 the class entry resolves to a folder ending in block/sda/sda1, whose parent
    // block/sda is the disk; the entry's own removable file is read first, which is what a whole
    // disk has.
    const QString device = QFileInfo(block).canonicalFilePath();
    const QString disk = device.isEmpty() ? QString() : QFileInfo(device).absolutePath() + QStringLiteral("/removable");
    for (const QString &file : {block + QStringLiteral("/removable"), disk}) {
        const QString value = file.isEmpty() ? QString() : readTrimmed(file);
        // The first file with a value decides: 1 means removable, any other value local; when
        // neither reads, the drive counts as local.
        if (!value.isEmpty())
            return value == QStringLiteral("1") ? 1 : 2;
    }
    return 2;
}

std::optional<DriveSpace> driveSpace(const InventoryRoot &root, const QString &mountPoint)
{
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(root.path(mountPoint)).constData(), &s) != 0)
        return std::nullopt;
    // Widening to 64 bits before multiplying keeps large disks from overflowing; 1000 fragments of
    // 4096 bytes give 4096000. f_bavail leaves out blocks reserved for the superuser.
    return DriveSpace{uint64_t(s.f_blocks) * s.f_frsize, uint64_t(s.f_bavail) * s.f_frsize};
}

std::optional<QList<AutostartItem>> readAutostartFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    QList<AutostartItem> items;
    for (const QString &file : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
        const QByteArray text = readSmallFile(dir.filePath(file)).value_or(QByteArray());
        // Any group header resets collection, so keys from other groups such as desktop actions
        // are never read as the entry's own.
        bool inEntry = false;
        QList<QByteArray> lines;
        for (const QByteArray &raw : text.split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith('['))
                inEntry = line == "[Desktop Entry]";
            else if (inEntry)
                lines << line;
        }
        // Hidden is matched without regard to case, so Hidden=True also hides the entry; any other
        // value, or none, keeps it.
        if (keyValue(lines, "Hidden").compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            continue;
        // chopped(8) removes the eight characters of .desktop: foo.desktop becomes foo.
        items << AutostartItem{file.chopped(8), keyValue(lines, "Exec")};
    }
    return items;
}

namespace {
constexpr unsigned long kKernelThreadFlag = 0x00200000;  // PF_KTHREAD

bool isKernelThread(const QString &procDir)
{
    // Fields after the name's closing parenthesis: state, ppid, pgrp, session, tty, tpgid, flags.
    const QByteArray stat = readSmallFile(procDir + QStringLiteral("/stat")).value_or(QByteArray());
    // The last parenthesis is used because the command name inside may itself hold parentheses or
    // blanks; a missing or unreadable stat gives false, keeping the process.
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> f = stat.mid(close + 1).simplified().split(' ');
    return f.size() > 6 && (f[6].toULong() & kKernelThreadFlag) != 0;
}
} // namespace

std::optional<QStringList> readProcessNames(const InventoryRoot &root)
{
    const QString proc = root.path(QStringLiteral("/proc"));
    QDir dir(proc);
    if (!dir.exists())
        return std::nullopt;
    QList<qint64> pids;
    // Only entries whose whole name is a positive number are processes; self, sys and the like
    // fail the conversion.
    for (const QString &e : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (ok && pid > 0)
            pids << pid;
    }
    if (pids.isEmpty())
        return std::nullopt;
    // Folder names list in text order, where 10 comes before 9; sorting the numbers gives true pid
    // order.
    std::sort(pids.begin(), pids.end());
    QStringList names;
    for (qint64 pid : pids) {
        const QString procDir = proc + u'/' + QString::number(pid);
        // A process may end between the listing and the read; it is simply not listed.
        const std::optional<QByteArray> comm = readSmallFile(procDir + QStringLiteral("/comm"));
        if (!comm || isKernelThread(procDir))
            continue;
        QByteArray name = *comm;
        if (name.endsWith('\n'))
            name.chop(1);
        names << QString::fromUtf8(name);
    }
    return names;
}

std::optional<MemoryStatus> readMemory(const InventoryRoot &root)
{
    const std::optional<QByteArray> text = readSmallFile(root.path(QStringLiteral("/proc/meminfo")));
    if (!text)
        return std::nullopt;
    // "MemTotal:       16303856 kB"; MemAvailable is missing on kernels before 3.14.
    std::optional<uint64_t> total, available, free;
    for (const QByteArray &line : text->split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 2)
            continue;
        bool ok = false;
        // The second field is in kibibytes: 16303856 kB becomes 16695148544 bytes.
        const uint64_t kb = f[1].toULongLong(&ok);
        if (!ok)
            continue;
        if (f[0] == "MemTotal:")
            total = kb * 1024;
        else if (f[0] == "MemAvailable:")
            available = kb * 1024;
        else if (f[0] == "MemFree:")
            free = kb * 1024;
    }
    // Without MemTotal nothing is reported; available falls back to MemFree, and to 0 when both
    // lines are absent.
    if (!total)
        return std::nullopt;
    return MemoryStatus{*total, available.value_or(free.value_or(0))};
}

namespace {
QString unquote(QString v)
{
    // Quotes are removed only when both ends carry the same mark; escaped quotes and then escaped
    // backslashes inside are undone.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    v.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    v.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return v;
}
} // namespace

QString readOsName(const InventoryRoot &root)
{
    // The first file that opens decides even without PRETTY_NAME; the second is read only when the
    // first cannot be opened.
    for (const char *file : {"/etc/os-release", "/usr/lib/os-release"}) {
        const std::optional<QByteArray> text = readSmallFile(root.path(QString::fromLatin1(file)));
        if (!text)
            continue;
        const QList<QByteArray> lines = text->split('\n');
        const QString pretty = unquote(keyValue(lines, "PRETTY_NAME"));
        if (!pretty.isEmpty())
            return pretty;
        // Joining with a blank and trimming lets a missing VERSION leave just the name, and both
        // missing give an empty string.
        return QStringList{unquote(keyValue(lines, "NAME")), unquote(keyValue(lines, "VERSION"))}.join(u' ').trimmed();
    }
    return {};
}

QString kernelRelease(const InventoryRoot &root)
{
    const QString release = readTrimmed(root.path(QStringLiteral("/proc/sys/kernel/osrelease")));
    // Only for the real system does Qt's kernel version stand in, so a fixture's result depends
    // only on its tree.
    if (release.isEmpty() && (root.rootPath.isEmpty() || root.rootPath == QStringLiteral("/")))
        return QSysInfo::kernelVersion();
    return release;
}

QString moduleVersion(const InventoryRoot &root, const QString &module)
{
    // A name with a slash would point outside its own /sys/module folder, so it, like an empty
    // name, goes straight to the kernel release.
    if (!module.isEmpty() && !module.contains(u'/')) {
        const QString own = readTrimmed(root.path(QStringLiteral("/sys/module/") + module + QStringLiteral("/version")));
        if (!own.isEmpty())
            return own;
    }
    return kernelRelease(root);
}

} // namespace inventory
