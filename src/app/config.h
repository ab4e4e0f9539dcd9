#pragma once
// config.ini beside the program: every key is text, a missing file, section or key is the empty
// text (a few later settings have documented defaults). Read once at start-up.
#include "app/install_layout.h"
#include "data/database.h"

#include <QString>
#include <QStringList>

namespace vz {

struct Config {
    // [db]
    QString sqlHost, sqlPort, sqlDb, sqlLib, sqlUser, sqlPassword;
    QString sqlSocket; // [db] sql_socket: optional unix socket (local installations and tests)
    // [update]
    QString updateHost, appVer, appSetup;
    QString updateSigningKey; // [update] signing_key: Ed25519 public key (hex) of the update publisher
    // [OS]
    QString platform;
    // [CHAT]
    QString chatUsername;
    // [dashboard]
    QString dashboardHost; // host of the dashboard server (port 8079, path /Dashboard/ are fixed)
    int dashboardTimeoutMs = 3000;
    // [mail]
    QString mailHost, mailPort /* default 465 */, mailUser, mailPassword, mailCaFile;
    QString mailSender, mailRecipient; // default sender and recipient
    QString mailFaultRecipient; // default recipient of fault reports
    QString mailGreetingName, mailSignatureName; // first names in the declaration mail's greeting and signature
    // [maintenance]
    QStringList closingStaff; // first names of the staff who close fault tickets, comma-separated
    // [print]
    QString printPdfDir; // when set, every print is written as PDF files into this folder
    QString printPrinter; // the CUPS printer of this workstation; empty: the CUPS default

    QString iniPath; // the file it was read from
    QString programDir; // the directory of the executable
    InstallLayout install; // where the program's files are and where it writes

    // Reads the site's config.ini (beside the program, or /etc/vezerlopult/config.ini when
    // packaged) and the workstation user's messenger name over it, in the start-up order: sql_host, sql_port, sql_db,
    // sql_lib, host, appver, appsetup, platform, username, sql_user, sql_password, then the later settings.
    static Config load(const QString &programDir);
    static Config loadFile(const QString &iniPath, const QString &programDir); // a portable layout

    int mailPortNumber() const; // 465 when empty; throws ConversionError when not a number
};

// What keeps the program from working with this config.ini, as one message for the user: the
// file's whole path, the section and key, and what to do. Empty when the file can be used: it
// exists, can be read, and [db] names a database (sql_db), an account (sql_user) and a server
// (a whole-number sql_port, and sql_host unless sql_socket is given).
QString configProblem(const Config &config);

// The database connection of config.ini; sql_lib is taken relative to the program directory.
ConnectionSettings connectionSettings(const Config &config);

} // namespace vz
