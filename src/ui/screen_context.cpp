/*
 * Builds paths from the context's directory settings; the working directory falls back to the
 * process's current one when listDir is empty.
 */
#include "ui/screen_context.h"

#include <QDir>

namespace vz {

QString ScreenContext::workDir() const
{
    return listDir.isEmpty() ? QDir::currentPath() : listDir;
}

QString ScreenContext::programFile(const QString &relative) const
{
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // QDir::filePath() returns an absolute path unchanged, so a leading slash left in place would
    // bypass programDir.
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    return QDir(programDir).filePath(r);
}

QString ScreenContext::workFile(const QString &name) const
{
    return QDir(workDir()).filePath(name);
}

} // namespace vz
