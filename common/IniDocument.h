#pragma once
// An INI file held in memory that behaves like the Windows profile functions: sections and
// keys are found without regard to case, the first match wins, values are trimmed, and a write
// changes the one line in place so that unknown sections, keys, comments and their order
// survive. Both CR LF and LF files are read; a write keeps the file's own line ending.

#include <QByteArray>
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
    const QStringList &lines() const { return m_lines; }

private:
    struct Range { int header = -1; int end = -1; };  // [header, end) lines of one section
    Range findSection(const QString &section) const;
    int findKeyLine(const Range &r, const QString &key) const;
    static bool splitKeyLine(const QString &line, QString *key, QString *value);

    QStringList m_lines;
    QString m_eol = QStringLiteral("\n");
};

// Decodes file bytes: UTF-8 when they are valid UTF-8, otherwise Windows-1252 (legacy files).
QString decodeLegacyText(const QByteArray &bytes);
