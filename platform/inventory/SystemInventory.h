#pragma once
// `CheckSystem`: the start-up inventory of the computer, one text of CR LF lines (the module
// string `SystemReport`) that the system report appends to System.dat. It reads the Linux
// sources of InventoryReaders section by section and moves a progress bar through the
// InventoryProgress interface, so it runs without a window. All texts are the program's own
// German literals; none comes from the language file.

#include "platform/inventory/InventoryRoot.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

class InventoryProgress {
public:
    static constexpr int kDefaultMaximum = 340;
    virtual ~InventoryProgress() = default;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
    virtual int maximum() const = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setCaption(const QString &text) = 0;
    // Lets pending window messages run, so that the start-up window keeps painting.
    virtual void yield() = 0;
    void add(int delta) { setValue(value() + delta); }
};

// A progress that only keeps its numbers (tests, the benchmark).
class CountingProgress : public InventoryProgress {
public:
    int value() const override { return m_value; }
    void setValue(int value) override { m_value = value; }
    int maximum() const override { return m_maximum; }
    void setMaximum(int maximum) override { m_maximum = maximum; }
    void setCaption(const QString &text) override { captions << text; }
    void yield() override { ++yields; }
    QStringList captions;
    int yields = 0;

private:
    int m_value = 0;
    int m_maximum = kDefaultMaximum;
};

struct InventoryContext {
    InventoryRoot root;
    // The program folder, which holds Install.log.
    QString appPath;
    InventoryProgress *progress = nullptr;
};

// The whole inventory, in the order of its sections.
QString CheckSystem(const InventoryContext &ctx);

// The sections, each appending to report.
void CheckGraphicsAdapters(const InventoryContext &ctx, QString &report);
void CheckSoundAdapters(const InventoryContext &ctx, QString &report);
void CheckProcessor(const InventoryContext &ctx, QString &report);
void CheckLibraries(const InventoryContext &ctx, QString &report);
void CheckDrives(const InventoryContext &ctx, QString &report);
void CheckAutostart(const InventoryContext &ctx, QString &report);
// False when the process list cannot be read; the inventory then ends.
bool CheckProcesses(const InventoryContext &ctx, QString &report);
void CheckInstallLog(const InventoryContext &ctx, QString &report);

// The name a process is listed with: a leading "[" dropped, then cut after the first blank or
// ".exe"/".EXE" (the shortest beginning of at least two characters that ends so), trimmed.
QString ShownProcessName(const QString &name);
// The path an installer-log line names, or nullopt for a line without a known prefix.
std::optional<QString> InstallLogPath(const QString &line);
// A file's version as four numbers: on Linux only shared libraries carry one, in their name
// ("libfoo.so.5.1" is 5.1.0.0). "Keine Information" otherwise.
QString GetFileVersionText(const QString &path);
// A size in bytes with the locale's digit grouping.
QString FormatByteCount(uint64_t bytes, const QLocale &locale);
