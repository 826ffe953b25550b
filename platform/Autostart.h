#pragma once
// The autostart entry as the desktop keeps it: a desktop entry in
// $XDG_CONFIG_HOME/autostart/J9_Server.desktop (the freedesktop autostart
// rules). The registry layer's Run value "CV J9" reads and writes it as the command
// line "\"/path/J9_Server\" /autostarter".

#include "common/AutostartEntry.h"

#include <QString>
#include <QStringList>
#include <optional>

class XdgAutostart final : public AutostartEntry {
public:
    // An empty path means the default entry file, looked up at each call so that a changed
    // XDG_CONFIG_HOME is followed.
    explicit XdgAutostart(const QString &entryFile = {}) : m_entryFile(entryFile) {}

    static QString defaultEntryFile();
    QString entryFile() const { return m_entryFile.isEmpty() ? defaultEntryFile() : m_entryFile; }

    int read(QString *commandLine) override;
    int write(const QString &commandLine) override;
    int remove() override;

    // A command line as the Run value holds it: the program in quotes (up to the last quote, so
    // a quote inside the path survives) or up to the first blank, then blank-separated arguments.
    static QStringList splitCommandLine(const QString &commandLine);
    static QString joinCommandLine(const QStringList &argv);
    // The Exec value of an entry file's text; nullopt when there is none or the entry is hidden.
    static std::optional<QString> execOf(const QString &entryText);

private:
    QString m_entryFile;
};
