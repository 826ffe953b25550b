#pragma once
// Makes a command script's uploads whole-or-nothing on the server. A `put` (or `send`) with a
// local and a remote name first stores the file under a hidden temporary name beside its
// target; a second pass over the same script then renames each completed file onto its
// target, in the script's order. A cut or failed transfer thus leaves the old file in place,
// never a part of a new one, and a visitor never sees a page before the pictures it shows
// when the script puts them first. Every other line (and a `put` with one name, which has no
// target of its own) runs as written, in both passes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

// The hidden name beside a remote target: "cam/page.html" -> "cam/.page.html.j9upload".
QString temporaryName(const QString &target);

struct Upload {
    int line = 0;            // the script line of the `put`
    QString temporary;       // as the client shows it ("remote: ..."), to find it in the transcript
    QByteArray temporaryRaw; // escaped, as the second pass writes it
    QByteArray targetRaw;    // the target as the script wrote it
};

struct Plan {
    QList<QByteArray> lines;  // the script's lines as written
    QList<Upload> uploads;
    QByteArray firstPass;     // the script with each upload going to its temporary name
};

Plan stageUploads(const QByteArray &script);

// The second pass: the script with each upload whose temporary name is in `stored` renamed
// onto its target and every other upload left out. Empty when nothing was stored.
QByteArray renamePass(const Plan &plan, const QStringList &stored);

} // namespace FtpScript
