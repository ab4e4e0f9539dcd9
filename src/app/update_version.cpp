/*
 * Looks up the offered version in an INI file and compares version texts as decimal numbers, not
 * part by part.
 */
#include "app/update_version.h"
#include "data/convert.h"
#include "data/ini_file.h"

namespace vz {

QString offeredVersionIn(const QString &versionFilePath)
{
    return IniFile(versionFilePath).value(QStringLiteral("update"), QStringLiteral("uver"));
}

bool isNewerVersion(const QString &offered, const QString &installed)
{
    const double o = toDouble(offered);
    return o > toDouble(installed);
}

} // namespace vz
