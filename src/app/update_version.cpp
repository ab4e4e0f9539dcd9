/*
 * Reads the offered version and compares versions as decimal numbers, not part by part: 11.25 is
 * lower than 11.3.
 */
#include "app/update_version.h"
#include "app/ini_file.h"
#include "data/convert.h"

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
