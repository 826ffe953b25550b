/*
 * Turns a file name's bytes into a QString and back. Valid UTF-8 decodes as text, and each other
 * byte becomes one character in U+DC80 to U+DCFF, which encode turns back into that byte.
 * listFiles and exists hand encode's bytes to the system calls, so a name decoded from a listing
 * reaches the same file. forDisplay changes only what is drawn.
 */
#include "viewer/FileNames.h"

#include <dirent.h>
#include <sys/stat.h>

namespace filenames {

namespace {

// Only bytes 0x80 to 0xFF can fail to decode, since any lead below 0x80 is one character, so a
// kept byte b is KeptByteBase + b, a lone low surrogate that valid UTF-8 never yields.
constexpr char16_t KeptByteBase = 0xDC00;

// The length of the valid UTF-8 sequence at `i`, with its code point; 0 when there is none.
int utf8Sequence(const QByteArray &b, qsizetype i, char32_t *cp)
{
    const auto byte = [&](qsizetype k) { return uchar(b[k]); };
    const uchar lead = byte(i);
    int len = 0;
    char32_t v = 0, min = 0;
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        len = 2, v = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3, v = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4, v = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > b.size())
        return 0;
    // For C3 A9: lead C3 gives len 2 and v 0x03, then v = (0x03 << 6) | 0x29 = 0xE9, which is at
    // least min 0x80, so é with length 2. For C0 80, v = 0 is below 0x80, so it is refused as
    // overlong.
    for (int k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *cp = v;
    return len;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int len = utf8Sequence(bytes, i, &cp);
        // A lone E9 (é in Latin-1) asks for three bytes, finds one, and is kept as U+DCE9.
        if (len == 0) {
            out += QChar(char16_t(KeptByteBase + uchar(bytes[i])));
            ++i;
            continue;
        }
        // Code points above U+FFFF take two UTF-16 units.
        if (QChar::requiresSurrogates(cp)) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
        i += len;
    }
    return out;
}

QByteArray encode(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // A surrogate pair is encoded together, because its halves alone are not valid UTF-8.
        const bool paired = QChar::isHighSurrogate(u) && i + 1 < name.size()
            && QChar::isLowSurrogate(name[i + 1].unicode());
        if (paired) {
            out += name.mid(i, 2).toUtf8();
            ++i;
        } else if (u >= KeptByteBase + 0x80 && u <= KeptByteBase + 0xFF) {
            out += char(u - KeptByteBase);
        } else {
            out += QString(QChar(u)).toUtf8();
        }
    }
    return out;
}

QStringList listFiles(const QString &folder)
{
    QStringList names;
    const QByteArray dirBytes = encode(folder);
    DIR *dir = ::opendir(dirBytes.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        // The raw name is filtered and stat'ed as bytes, and decoded only when it is kept.
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;  // hidden files, "." and ".."
        struct stat st {};
        const QByteArray full = dirBytes + '/' + name;
        // A link to a file counts as the file; a broken link or a link loop is left out.
        if (::stat(full.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            names << decode(name);
    }
    ::closedir(dir);
    return names;
}

bool exists(const QString &path)
{
    struct stat st {};
    // stat follows links, so a broken link counts as absent.
    return ::stat(encode(path).constData(), &st) == 0;
}

QString forDisplay(const QString &name)
{
    QString out = name;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t u = out[i].unicode();
        // A low surrogate right after a high one is half of a real character, not a kept byte.
        const bool paired = i > 0 && QChar::isHighSurrogate(out[i - 1].unicode());
        if (!paired && u >= KeptByteBase + 0x80 && u <= KeptByteBase + 0xFF)
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

} // namespace filenames
