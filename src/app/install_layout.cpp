/*
 * Works out where the program reads and writes. currentInstallEnvironment() collects the facts
 * from the process and the disk; installLayout() turns them into paths by rules alone, so equal
 * input gives an equal layout. InstallLayout::pdfDir() later resolves a configured folder against
 * that result. Paths are only computed here, no folder is created.
 */
#include "app/install_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vz {

namespace {

QString clean(const QString &path)
{
    // "/usr/bin/" becomes "/usr/bin"; the comparisons in isPackagedProgramDir() depend on this.
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

// An XDG base directory: the variable when it holds an absolute path, otherwise the default
// under the home folder.
QString xdgDir(const QString &variable, const QString &home, const QString &fallback)
{
    if (!variable.isEmpty() && QDir::isAbsolutePath(variable))
        return clean(variable);
    return clean(QDir(home).filePath(fallback));
}

bool isPackagedProgramDir(const QString &dir)
{
    const QString d = clean(dir);
    // Only these two exact folders count, a folder below them does not.
    return d == QLatin1String(packaged::binDir) || d == QLatin1String(packaged::libDir);
}

} // namespace

QString InstallLayout::pdfDir(const QString &configured) const
{
    const QString dir = configured.trimmed();
    if (dir.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(dir))
        return clean(dir);
    // For "out", a packaged program with documents in /home/u/Documents gives
    // /home/u/Documents/out; a portable one in /opt/v gives /opt/v/out.
    return clean(QDir(packaged ? documentsDir : programDir).filePath(dir));
}

InstallLayout installLayout(const InstallEnvironment &env)
{
    InstallLayout l;
    l.programDir = clean(env.programDir);
    l.packaged = !env.configBesideProgram && isPackagedProgramDir(env.programDir);
    if (!l.packaged) {
        l.dataDir = l.programDir;
        l.libDir = l.programDir;
        l.siteConfig = QDir(l.programDir).filePath(QStringLiteral("config.ini"));
        // Config::load() compares these two paths and skips the second read when they are equal.
        l.userSettings = l.siteConfig;
        // The list files follow the working directory, and documentsDir is built on it below,
        // while the other portable folders follow the program.
        l.listDir = clean(env.workingDir);
        l.cacheDir = QDir(l.programDir).filePath(QStringLiteral("Update"));
        l.documentsDir = QDir(l.listDir).filePath(QStringLiteral("PDF"));
        return l;
    }
    l.dataDir = QString::fromLatin1(packaged::dataDir);
    l.libDir = QString::fromLatin1(packaged::libDir);
    l.siteConfig = QString::fromLatin1(packaged::siteConfig);
    // With home /home/u and no XDG_CONFIG_HOME this is /home/u/.config/vezerlopult/config.ini.
    l.userSettings = QDir(xdgDir(env.xdgConfigHome, env.home, QStringLiteral(".config")))
                         .filePath(QStringLiteral("vezerlopult/config.ini"));
    l.listDir = QString::fromLatin1(packaged::listDir);
    l.cacheDir =
        QDir(xdgDir(env.xdgCacheHome, env.home, QStringLiteral(".cache"))).filePath(QStringLiteral("vezerlopult"));
    // Falls back to the home folder when the system names no documents folder.
    l.documentsDir = clean(env.documentsDir.isEmpty() ? env.home : env.documentsDir);
    return l;
}

InstallEnvironment currentInstallEnvironment(const QString &programDir)
{
    InstallEnvironment e;
    e.programDir = programDir;
    e.configBesideProgram = QFileInfo::exists(QDir(programDir).filePath(QStringLiteral("config.ini")));
    e.workingDir = QDir::currentPath();
    e.home = QDir::homePath();
    e.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    e.xdgCacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    e.documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return e;
}

} // namespace vz
