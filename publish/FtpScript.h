#pragma once
// Makes a command script's uploads whole-or-nothing on the server. A `put` (or `send`) with a
// local and a remote name first stores the file under a temporary name beside its target (the
// target's name with ".j9upload" after it: no page links to it, and it does not begin with a
// dot, which some servers refuse). Later passes over the same script check each stored file's
// size on the server and then rename it onto its target, in the script's order. A cut or
// failed transfer thus leaves the old file in place, never a part of a new one, and a visitor
// never sees a page before the pictures it shows when the script puts them first.
//
// The first pass runs every line as written, the uploads going to their temporary names. The
// later passes keep only the lines that open and shape the session (open, user, cd, binary,
// ...) and put their own commands where the uploads were.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace FtpScript {

// One word of a script line: as written (escaped), and as the client reads it.
struct Word {
    QByteArray raw;
    QString value;
};

// The words of a line, split the way the client splits them: at blanks and tabs outside double
// quotes, a backslash taking the next character as it is.
QList<Word> splitWords(const QByteArray &line);

// Escapes one word for the client's command line: blanks, tabs, quotes and backslashes get a
// backslash. *ok is false when the value holds CR, LF or NUL, which no quoting can carry.
QByteArray escapeWord(const QString &value, bool *ok);

// The temporary name beside a remote target: "cam/page.html" -> "cam/page.html.j9upload".
QString temporaryName(const QString &target);

struct Upload {
    int line = 0;            // the script line of the `put`
    QString local;           // the local file, as the client reads it
    QString target;          // the remote target, as the client reads it
    QString temporary;       // as the client shows it ("remote: ..."), to find it in the transcript
    QByteArray temporaryRaw; // escaped, as the later passes write it
    QByteArray targetRaw;    // the target as the script wrote it
};

struct Plan {
    QList<QByteArray> lines;  // the script's lines as written
    QList<Upload> uploads;
    QByteArray firstPass;     // the script with each upload going to its temporary name
};

Plan stageUploads(const QByteArray &script);

// A later pass: the script's session lines, with the lines `linesFor` gives for each upload in
// the place of its `put`. Empty when no upload got a line.
QByteArray laterPass(const Plan &plan, const std::function<QList<QByteArray>(int upload)> &linesFor);

// One command line of a later pass: the verb and its escaped words.
QByteArray command(const char *verb, const QList<QByteArray> &rawWords);

} // namespace FtpScript
