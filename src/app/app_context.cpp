#include "app/app_context.h"

#include <QDir>

namespace vz {

QString AppContext::workDir() const
{
    return QDir::currentPath();
}

QString AppContext::programFile(const QString &relative) const
{
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    return QDir(config.programDir).filePath(r);
}

QString AppContext::workFile(const QString &name) const
{
    return QDir(workDir()).filePath(name);
}

} // namespace vz
