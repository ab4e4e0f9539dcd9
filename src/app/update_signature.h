#pragma once
// Signatures of update installers: Ed25519 (libsodium) over the SHA-512 of the version text and the
// whole file, so a large installer is signed and checked without reading it into memory at once. The publisher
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

// The signature covers the installer together with the version it is published as, so an
// installer cannot be offered under any other version than the one it was signed for. The version
// is taken as a number ("12", "12.0" and "12.00" are one version); a text that is not a version
// number throws ConversionError.
QByteArray signedVersionText(const QString &version);

// Signs the file as the installer of `version`; throws FileError naming it when it cannot be read,
// Error for a malformed key, ConversionError for a version that is not a number.
QByteArray signFile(const QString &path, const QString &version, const QByteArray &secretKey);

// True only when the file can be read and the signature was made over exactly its bytes and this
// version with the secret half of publicKey.
bool verifyFile(const QString &path, const QString &version, const QByteArray &signature, const QByteArray &publicKey);

} // namespace vz::update
