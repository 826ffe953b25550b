/*
 * Makes and checks salted PBKDF2-SHA256 password hashes: make joins the prefix, the iteration
 * count, a random 16-byte salt and a 32-byte derived key, and verify splits such a string, derives
 * again from the typed text and compares. storedValue and boxChanges use both to decide what a
 * save writes.
 */
#include "common/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString kPrefix = QStringLiteral("$j9pbkdf2-sha256$");
constexpr int kKeyBytes = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

// Compares without stopping at the first difference, so the time says nothing about the match.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}
} // namespace

namespace PasswordHash {

bool isHash(const QString &stored) { return stored.startsWith(kPrefix); }

QString make(const QString &password, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    return kPrefix + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
           + QString::fromLatin1(derive(password, salt, iterations).toBase64());
}

bool verify(const QString &stored, const QString &typed)
{
    if (!isHash(stored))
        return stored == typed;
    // Base64 contains no '$', so a well-formed value splits into exactly three parts: count, salt
    // and hash.
    const QStringList parts = stored.mid(kPrefix.size()).split(u'$');
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const int iterations = parts.at(0).toInt(&ok);
    // A hand-edited count far beyond the usual one would freeze the window at every prompt.
    if (!ok || iterations < 1 || iterations > 10 * kIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(1).toLatin1());
    const QByteArray hash = QByteArray::fromBase64(parts.at(2).toLatin1());
    // derive always yields kKeyBytes bytes, so a stored hash of any other length could never
    // match.
    if (salt.isEmpty() || hash.size() != kKeyBytes)
        return false;
    return sameBytes(derive(typed, salt, iterations), hash);
}

QString storedValue(const QString &stored, const QString &box)
{
    const QString password = box.isEmpty() ? stored : box;
    if (password.isEmpty())
        return QString();
    // Example: with a stored hash and an empty box, password equals stored and the hash is kept as
    // it is; a plain stored "abc" with an empty box is hashed instead.
    if (password == stored && isHash(stored))
        return stored;
    return make(password);
}

bool boxChanges(const QString &stored, const QString &box)
{
    return !box.isEmpty() && box != stored && !verify(stored, box);
}

} // namespace PasswordHash
