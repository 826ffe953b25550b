#pragma once
// An INI file held in memory that behaves like the Windows profile functions: sections and
// keys are found without regard to case, the first match wins, values are trimmed, and a write
// changes the one line in place so that unknown sections, keys, comments and their order
// survive. Both CR LF and LF files are read; a new line takes the file's own line ending.
//
// Each line is decoded on its own: as UTF-8 where it is valid UTF-8, else as Windows-1252, so
// one hand-edited Latin-1 line cannot change how the others read. Lines a write does not
// change go back to the file byte for byte as they were read, whatever their encoding.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class IniDocument {
public:
    // The profile functions read through a 255-byte buffer, so at most 254 characters come back.
    static constexpr int kMaxValueChars = 254;

    IniDocument() = default;
    static IniDocument fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    bool removeKey(const QString &section, const QString &key);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // True when no line holds anything but blanks.
    bool isBlank() const;

private:
    struct Line {
        QString text;     // decoded, without the line end
        QByteArray raw;   // the bytes as read, without the line end; empty for a line written here
        QByteArray end;   // the line end as read ("\r\n", "\n", "\r"), empty for a last line without one
        bool fromFile = false;
    };
    struct Range { int header = -1; int end = -1; };  // [header, end) lines of one section
    Range findSection(const QString &section) const;
    int findKeyLine(const Range &r, const QString &key) const;
    static bool splitKeyLine(const QString &line, QString *key, QString *value);
    Line newLine(const QString &text) const;
    void append(const QString &text);

    QList<Line> m_lines;
    QByteArray m_bom;  // a byte-order mark the file began with, written back as it was
    QByteArray m_eol = "\n";
};

// Decodes file bytes: UTF-8 when they are valid UTF-8, otherwise Windows-1252 (legacy files).
QString decodeLegacyText(const QByteArray &bytes);
