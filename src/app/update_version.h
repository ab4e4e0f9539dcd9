#pragma once
// The version file of the update location: an INI text whose [update] uver names the offered
// version.
#include <QString>

namespace vz {

// The offered version in the version file at path: [update] uver, the empty text when the file,
// the section or the key is missing.
QString offeredVersionIn(const QString &versionFilePath);

// True when offered is a higher number than installed ("." as the decimal separator, so 11.9 is
// higher than 11.10). Throws ConversionError when either text is not a number.
bool isNewerVersion(const QString &offered, const QString &installed);

} // namespace vz
