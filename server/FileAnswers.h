#pragma once
// The four files the picture server answers with, all inside AppPath/htdocs. The request
// never names the file: each kind has its fixed file, and only the fast script's page takes
// its name from the settings, so that name is checked to stay inside htdocs. A file is
// opened first, relative to a handle of htdocs and without following a link below it, and
// what was opened is checked (a regular file): a name swapped for a link between a check and
// the open cannot lead out. A name that begins with a dot is never served.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace FileAnswers {

enum class Kind { AppletClass, HtmlPage, StyleSheet, OfflinePicture };

constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

// The file of a kind, or empty when the configured page name would leave htdocs.
QString filePath(Kind kind, const QString &appPath, const QString &fastHtmlFile);
QByteArray contentType(Kind kind);

// What tells one state of a file from another: a rewrite, a rename over it or a link put in
// its place changes at least one of these.
struct Identity {
    qint64 mtimeNs = -1;
    qint64 ctimeNs = -1;
    qint64 size = -1;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const Identity &) const = default;
};

// openat2 resolves the whole path in the kernel; the steps, one openat each, are the way
// where the kernel has no openat2, and tests take them on purpose.
enum class OpenRoute { Openat2, Stepwise };

// Opens dirFd/relative for reading without following a link at any step and without leaving
// dirFd; -1 with errno set otherwise (ELOOP or ENOTDIR for a link, EXDEV for a way out).
int openBeneath(int dirFd, const QByteArray &relative, OpenRoute route = OpenRoute::Openat2);

// The complete answer: the file exactly, or 404 when it is missing, unreadable, a link or no
// regular file. error is set when something other than a missing file went wrong (worth a
// log line). served, when given, is set to the identity of the file whose bytes were sent.
QByteArray answer(Kind kind, const QString &appPath, const QString &fastHtmlFile, QString *error,
                  std::optional<Identity> *served = nullptr, OpenRoute route = OpenRoute::Openat2);

// The answers of the four files kept in memory. Each request costs one look at the file's
// status; the file is opened and read again only when its modification time, size or
// identity changed (a page script rewrote it, a link was put in its place).
class Cache {
public:
    QByteArray answer(Kind kind, const QString &appPath, const QString &fastHtmlFile, QString *error);

private:
    struct Entry {
        QString appPath;
        QString fastHtmlFile;
        QByteArray pathBytes;
        Identity identity;  // of the file the answer was read from
        QByteArray answer;  // empty: nothing cached
    };
    std::array<Entry, 4> m_entries;
};

} // namespace FileAnswers
