/*
 * Signs and verifies a file together with a version number, using libsodium's multi-part Ed25519
 * signatures. signFile() and verifyFile() must feed the same bytes in the same order, first
 * hashVersion() and then hashFile(); a change to either makes existing signatures invalid. The
 * public functions that use libsodium start it through ensureSodium() first. Unusable input makes
 * signFile() throw, while verifyFile() answers false.
 */
#include "app/update_signature.h"

#include "data/convert.h"
#include "data/errors.h"

#include <QFile>
#include <cctype>
#include <sodium.h>

namespace vz::update {

namespace {

// sodium_init() gives 0 the first time and 1 when it has run already, so repeated calls are fine;
// only a negative value is a failure.
void ensureSodium()
{
    if (sodium_init() < 0)
        throw Error(QStringLiteral("A titkosító könyvtár (libsodium) nem indítható."));
}

// Feeds the file to the multi-part state; false when it cannot be read to its end.
bool hashFile(const QString &path, crypto_sign_state &state)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The file is hashed in pieces of 65536 bytes, so a large installer is never held in memory
    // whole. A file of 150000 bytes is read as 65536, 65536 and 18928, and the next read gives 0.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(chunk.data(), chunk.size());
        // A read error must not pass for the end of the file, or only part of it would be hashed.
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char *>(chunk.constData()),
                           static_cast<unsigned long long>(n));
    }
}

// What is hashed before the file: a fixed prefix, the version and a NUL, so no version text can
// run on into the file's bytes.
void hashVersion(const QString &version, crypto_sign_state &state)
{
    const QByteArray head = QByteArrayLiteral("vezerlopult-installer\n") + signedVersionText(version) + '\0';
    crypto_sign_update(&state, reinterpret_cast<const unsigned char *>(head.constData()),
                       static_cast<unsigned long long>(head.size()));
}

} // namespace

// Signs the number and not its spelling: texts that convert to the same value give the same bytes,
// with at most 15 significant digits and a point whatever the locale. A text that is not a number
// throws.
QByteArray signedVersionText(const QString &version)
{
    return QByteArray::number(toDouble(version.trimmed()), 'g', 15);
}

SigningKeys generateSigningKeys()
{
    ensureSodium();
    SigningKeys k;
    k.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    k.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(k.publicKey.data()),
                        reinterpret_cast<unsigned char *>(k.secretKey.data()));
    return k;
}

QByteArray publicKeyOf(const QByteArray &secretKey)
{
    ensureSodium();
    // A libsodium secret key contains its public key, so that can be copied out. A key of the
    // wrong size gives an empty array.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return QByteArray();
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(pk.data()),
                                 reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return pk;
}

std::optional<QByteArray> fromHex(const QString &text, int bytes)
{
    const QByteArray t = text.trimmed().toLatin1();
    // For 32 bytes exactly 64 digits are accepted, after trimming. The length and digits are
    // checked here because QByteArray::fromHex() skips invalid characters and would return a
    // shorter key without an error.
    if (t.size() != 2 * bytes)
        return std::nullopt;
    for (char c : t)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return QByteArray::fromHex(t);
}

QByteArray signFile(const QString &path, const QString &version, const QByteArray &secretKey)
{
    ensureSodium();
    // libsodium reads a fixed number of bytes from the pointer, so a shorter key would be read
    // past its end.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw Error(QStringLiteral("Hibás titkos kulcs."));
    crypto_sign_state state;
    crypto_sign_init(&state);
    hashVersion(version, state);
    if (!hashFile(path, state))
        throw FileError(QStringLiteral("A(z) „%1” fájl nem olvasható.").arg(path));
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

bool verifyFile(const QString &path, const QString &version, const QByteArray &signature, const QByteArray &publicKey)
{
    ensureSodium();
    // The sizes are checked first, since libsodium gets bare pointers without lengths.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    crypto_sign_state state;
    crypto_sign_init(&state);
    // A version that is not a number cannot have been signed, so it counts as a failed
    // verification and not as an error.
    try {
        hashVersion(version, state);
    } catch (const ConversionError &) {
        return false;
    }
    if (!hashFile(path, state))
        return false;
    QByteArray sig = signature; // final_verify takes a non-const pointer
    // libsodium returns 0 for a valid signature and -1 otherwise.
    return crypto_sign_final_verify(&state, reinterpret_cast<unsigned char *>(sig.data()),
                                    reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

} // namespace vz::update
