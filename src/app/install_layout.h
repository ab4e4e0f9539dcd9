#pragma once
// Where the program finds its files and writes what it makes, for the two ways it is installed.
//
// Portable (the self-extracting installer, a developer's build): everything beside the program,
// as the program folder is the user's own: config.ini, "templates", the "Update" folder, and the
// list files in the working directory.
//
// Packaged (the .deb): the program in /usr/bin and the rest read-only under /usr, the site's
// settings in /etc/vezerlopult/config.ini, and what a user's program writes where that user may
// write: the messenger name in the user's own settings file, downloads in the user's cache, the
// list files in the site folder /var/lib/vezerlopult (writable by the group "vezerlopult"), PDFs
// in the user's documents folder. A program folder that holds a config.ini is always portable.
#include <QString>

namespace vz {

// What the rules are decided from; currentInstallEnvironment() reads it from the running program.
struct InstallEnvironment {
    QString programDir; // the directory of the executable
    bool configBesideProgram = false; // programDir holds a config.ini
    QString workingDir;
    QString home; // $HOME
    QString xdgConfigHome, xdgCacheHome; // empty or relative: not set
    QString documentsDir; // the user's documents folder
};

struct InstallLayout {
    bool packaged = false;
    QString programDir; // the executable
    QString dataDir; // templates, status icons, schema (read-only when packaged)
    QString libDir; // [db] sql_lib is taken relative to it
    QString siteConfig; // the site's config.ini
    QString userSettings; // where the workstation user's messenger name is written; read over siteConfig
    QString listDir; // the list files
    QString cacheDir; // downloads: the update folder
    QString documentsDir; // PDFs the user saves, when [print] pdf_dir is empty

    // The folder of a [print] pdf_dir value: an absolute path as it stands, a relative one inside
    // the program folder (portable) or the documents folder (packaged); empty stays empty.
    QString pdfDir(const QString &configured) const;
};

InstallLayout installLayout(const InstallEnvironment &env);
InstallEnvironment currentInstallEnvironment(const QString &programDir);

// The packaged install's fixed places.
namespace packaged {
inline constexpr char binDir[] = "/usr/bin";
inline constexpr char libDir[] = "/usr/lib/vezerlopult";
inline constexpr char dataDir[] = "/usr/share/vezerlopult";
inline constexpr char siteConfig[] = "/etc/vezerlopult/config.ini";
inline constexpr char listDir[] = "/var/lib/vezerlopult";
} // namespace packaged

} // namespace vz
