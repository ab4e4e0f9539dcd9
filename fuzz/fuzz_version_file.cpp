// The version file and the installer signature fetched from the update location: whatever the
// server sends, the offered version is compared or refused with the Hungarian message, and a
// signature text gives the bytes it spells or nothing.
#include "app/update_signature.h"
#include "app/update_version.h"
#include "data/errors.h"
#include "fuzz_support.h"

#include <cstdint>

namespace {

void checkComparison(const QString &offered, const QString &installed)
{
    try {
        const bool newer = vz::isNewerVersion(offered, installed);
        const bool older = vz::isNewerVersion(installed, offered);
        fuzz::check(!(newer && older), "each version newer than the other", offered);
    } catch (const vz::ConversionError &e) {
        fuzz::checkMessage(e.text(), "version refusal");
        fuzz::check(e.text().endsWith(QStringLiteral("nem érvényes szám.")), "version refusal message", e.text());
    }
}

void checkHex(const QString &text, int bytes)
{
    const std::optional<QByteArray> value = vz::update::fromHex(text, bytes);
    if (!value)
        return;
    fuzz::check(value->size() == bytes, "hex of another length", text);
    fuzz::check(QString::fromLatin1(value->toHex()) == text.trimmed().toLower(), "hex that spells other bytes", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString path = fuzz::writeScratchFile(QStringLiteral("version.ini"), bytes);
    const QString offered = vz::offeredVersionIn(path);
    checkComparison(offered, QStringLiteral("11"));
    checkComparison(offered, offered);

    // The signature file is read as at most 4096 bytes of UTF-8.
    const QString signature = QString::fromUtf8(bytes.left(4096));
    checkHex(signature, vz::update::signatureBytes);
    checkHex(signature, vz::update::publicKeyBytes);
    return 0;
}
