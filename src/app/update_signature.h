#pragma once
// Signatures of update installers: Ed25519 (libsodium) over the SHA-512 of the whole file, so a
// large installer is signed and checked without reading it into memory at once. The publisher
// keeps the secret key; workstations hold only the public key ([update] signing_key). Keys and
// signatures travel as lower-case hex text (the signature file "<installer>.sig" holds one line).
#include <QByteArray>
#include <QString>
#include <optional>

namespace vz::update {

inline constexpr int publicKeyBytes = 32;
inline constexpr int secretKeyBytes = 64;
inline constexpr int signatureBytes = 64;

struct SigningKeys {
    QByteArray publicKey; // publicKeyBytes
    QByteArray secretKey; // secretKeyBytes
};

// A fresh key pair.
SigningKeys generateSigningKeys();

// The public half of a secret key (empty when the key is malformed).
QByteArray publicKeyOf(const QByteArray &secretKey);

// The bytes of a hex text of exactly `bytes` bytes (surrounding blanks and line ends ignored);
// nothing when the text is anything else.
std::optional<QByteArray> fromHex(const QString &text, int bytes);

// Signs the file; throws FileError naming it when it cannot be read, Error for a malformed key.
QByteArray signFile(const QString &path, const QByteArray &secretKey);

// True only when the file can be read and the signature was made over exactly its bytes with the
// secret half of publicKey.
bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);

} // namespace vz::update
