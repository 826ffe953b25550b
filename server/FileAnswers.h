#pragma once
// The four files the picture server answers with, all inside AppPath/htdocs. The request
// never names the file: each kind has its fixed file, and only the fast script's page takes
// its name from the settings, so that name is checked to stay inside htdocs.

#include <QByteArray>
#include <QString>

#include <array>

namespace FileAnswers {

enum class Kind { AppletClass, HtmlPage, StyleSheet, OfflinePicture };

constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

// The file of a kind, or empty when the configured page name would leave htdocs.
QString filePath(Kind kind, const QString &appPath, const QString &fastHtmlFile);
QByteArray contentType(Kind kind);

// The complete answer: the file exactly, or 404 when it is missing or unreadable. error is
// set when something other than a missing file went wrong (worth a log line).
QByteArray answer(Kind kind, const QString &appPath, const QString &fastHtmlFile, QString *error);

// The answers of the four files kept in memory. Each request costs one look at the file's
// status; the file is resolved and read again only when its modification time, size or
// identity changed (a page script rewrote it, a link was turned).
class Cache {
public:
    QByteArray answer(Kind kind, const QString &appPath, const QString &fastHtmlFile, QString *error);

private:
    struct Entry {
        QString appPath;
        QString fastHtmlFile;
        QString path;
        QByteArray pathBytes;
        qint64 mtimeNs = -1;
        qint64 ctimeNs = -1;
        qint64 size = -1;
        quint64 inode = 0;
        quint64 device = 0;
        QByteArray answer;  // empty: nothing cached
    };
    std::array<Entry, 4> m_entries;
};

} // namespace FileAnswers
