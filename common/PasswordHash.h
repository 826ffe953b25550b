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

// What a save writes for a gate password, from the value stored now and the text of its box.
// An empty box, or one that still holds the stored hash, keeps the stored password (a plain
// one from an older file is replaced by its hash); any other text is a new password and is
// hashed, even when it merely looks like a hash. An empty stored value with an empty box stays
// empty.
QString storedValue(const QString &stored, const QString &box);
// True when saving the box would store another password than the stored one: the change
// check asks only then. A box that holds the stored hash, is empty, or holds the very password
// stored is no change.
bool boxChanges(const QString &stored, const QString &box);
} // namespace PasswordHash
