#pragma once
#include <QString>

namespace vz {
// An Argon2id hash of the password (libsodium's crypto_pwhash_str form, "$argon2id$...").
QString hashPassword(const QString &password);
bool isPasswordHash(const QString &stored);
// A hashed stored value is verified; any other stored value is compared exactly (legacy rows).
bool passwordMatches(const QString &stored, const QString &typed);
} // namespace vz
