#pragma once
// Gate passwords as the settings file may hold them: a salted PBKDF2-SHA256 hash
// ("$j9pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash in base64) or, from older
// files, the password itself. A typed password is checked against either form.

#include <QString>

namespace PasswordHash {
inline constexpr int kIterations = 100000;
bool isHash(const QString &stored);
// A new hash of the password with a fresh random salt.
QString make(const QString &password, int iterations = kIterations);
// True when typed is the password the stored value stands for. A plain stored value compares
// exactly (case-sensitive, no trimming); a malformed hash matches nothing.
bool verify(const QString &stored, const QString &typed);
} // namespace PasswordHash
