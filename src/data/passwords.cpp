/*
 * Turns passwords into salted Argon2id strings and checks typed ones against a stored value,
 * starting libsodium on first need.
 */
#include "data/passwords.h"
#include "data/errors.h"

#include <sodium.h>

namespace vz {

namespace {
void initSodium()
{
    // The static runs sodium_init once, even with several threads; a failure is remembered, so
    // later calls throw too.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw Error(QStringLiteral("A titkosító könyvtár nem indítható."));
}
} // namespace

QString hashPassword(const QString &password)
{
    initSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(QStringLiteral("A jelszó titkosítása nem sikerült (kevés memória)."));
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QStringLiteral("$argon2id$"));
}

bool passwordMatches(const QString &stored, const QString &typed)
{
    if (!isPasswordHash(stored))
        return stored == typed;
    initSodium();
    const QByteArray s = stored.toLatin1();
    const QByteArray pw = typed.toUtf8();
    // Salt and cost limits are read from the stored string itself, so hashes made with other
    // limits still verify.
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace vz
