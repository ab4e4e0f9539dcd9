/*
 * Turns config.ini into a Config and derives from it what other code needs. loadFile() copies the
 * keys, mostly as unchecked text; load() chooses the file by the install layout and lays the
 * user's messenger name over it. Judging comes later: configProblem() looks at the file and the
 * [db] values, while connectionSettings() and mailPortNumber() convert when they are called. A
 * wrong mail port therefore does not stop the loading.
 */
#include "app/config.h"
#include "data/convert.h"
#include "data/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vz {

Config Config::load(const QString &programDir)
{
    const InstallLayout layout = installLayout(currentInstallEnvironment(programDir));
    Config c = loadFile(layout.siteConfig, programDir);
    // loadFile() has filled in a portable layout. Without this line a packaged program would look
    // for its client library and its other folders beside the executable.
    c.install = layout;
    // In a portable install both paths are the same and nothing is read twice. In a packaged one
    // the site's name is the default, so a user file without the key keeps it.
    if (layout.userSettings != layout.siteConfig)
        c.chatUsername =
            IniFile(layout.userSettings).value(QStringLiteral("CHAT"), QStringLiteral("username"), c.chatUsername);
    return c;
}

Config Config::loadFile(const QString &iniPath, const QString &programDir)
{
    Config c;
    c.iniPath = iniPath;
    c.programDir = programDir;
    InstallEnvironment env = currentInstallEnvironment(programDir);
    // Makes installLayout() take its portable branch whatever the folder is; even /usr/bin then
    // counts as a portable program folder.
    env.configBesideProgram = true;
    c.install = installLayout(env);
    const IniFile ini(iniPath);
    const auto db = QStringLiteral("db");
    const auto up = QStringLiteral("update");
    // Each read passes the value held so far as its default (the empty text at start-up).
    c.sqlHost = ini.value(db, QStringLiteral("sql_host"), c.sqlHost);
    c.sqlPort = ini.value(db, QStringLiteral("sql_port"), c.sqlPort);
    c.sqlDb = ini.value(db, QStringLiteral("sql_db"), c.sqlDb);
    c.sqlLib = ini.value(db, QStringLiteral("sql_lib"), c.sqlLib);
    c.updateHost = ini.value(up, QStringLiteral("host"), c.updateHost);
    c.appVer = ini.value(up, QStringLiteral("appver"), c.appVer);
    c.appSetup = ini.value(up, QStringLiteral("appsetup"), c.appSetup);
    c.platform = ini.value(QStringLiteral("OS"), QStringLiteral("platform"), c.platform);
    c.chatUsername = ini.value(QStringLiteral("CHAT"), QStringLiteral("username"), c.chatUsername);
    c.sqlUser = ini.value(db, QStringLiteral("sql_user"), c.sqlUser);
    c.sqlPassword = ini.value(db, QStringLiteral("sql_password"), c.sqlPassword);

    c.sqlSocket = ini.value(db, QStringLiteral("sql_socket"));
    c.updateSigningKey = ini.value(up, QStringLiteral("signing_key"));
    c.dashboardHost = ini.value(QStringLiteral("dashboard"), QStringLiteral("host"));
    bool ok = false;
    // Text that is not a whole number clears ok, and zero or a negative number fails the second
    // test. So "abc", "0" and "-5" all leave the 3000 ms default, while "1500" replaces it.
    const int t = ini.value(QStringLiteral("dashboard"), QStringLiteral("timeout_ms")).toInt(&ok);
    if (ok && t > 0)
        c.dashboardTimeoutMs = t;
    const auto mail = QStringLiteral("mail");
    c.mailHost = ini.value(mail, QStringLiteral("host"));
    c.mailPort = ini.value(mail, QStringLiteral("port"));
    c.mailUser = ini.value(mail, QStringLiteral("user"));
    c.mailPassword = ini.value(mail, QStringLiteral("password"));
    c.mailCaFile = ini.value(mail, QStringLiteral("ca_file"));
    c.mailSender = ini.value(mail, QStringLiteral("sender"));
    c.mailRecipient = ini.value(mail, QStringLiteral("recipient"));
    c.mailFaultRecipient = ini.value(mail, QStringLiteral("fault_recipient"));
    c.mailGreetingName = ini.value(mail, QStringLiteral("greeting_name"));
    c.mailSignatureName = ini.value(mail, QStringLiteral("signature_name"));
    const QString staff = ini.value(QStringLiteral("maintenance"), QStringLiteral("closing_staff"));
    // SkipEmptyParts drops what is wholly empty, the trim test drops parts made of blanks: "A,
    // ,B," gives just "A" and "B".
    for (const QString &n : staff.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            c.closingStaff << n.trimmed();
    c.printPdfDir = ini.value(QStringLiteral("print"), QStringLiteral("pdf_dir"));
    c.printPrinter = ini.value(QStringLiteral("print"), QStringLiteral("printer"));
    return c;
}

// Returns at the first problem found, so the order of the tests decides what the user is told:
// first the file itself, then server, port, database name and account. The values tested are those
// already held in c; the file is not parsed again.
QString configProblem(const Config &c)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(c.iniPath).absoluteFilePath());
    const QString example = QStringLiteral("A minta a program examples mappájában van (config.ini.example).");
    if (!QFileInfo::exists(c.iniPath))
        return QStringLiteral("A beállítófájl nem található: %1\nMásolja ide a mintát, és írja be az adatbázis "
                              "elérését a [db] szakaszba (sql_host, sql_port, sql_db, sql_user, sql_password), majd "
                              "indítsa újra a programot.\n%2")
            .arg(path, example);
    // The file is opened only to learn whether it can be read, and closes when the function
    // returns. A folder with this name passes the existence test above, so isFile() has to turn it
    // away here.
    QFile file(c.iniPath);
    if (!QFileInfo(c.iniPath).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("A beállítófájl nem olvasható: %1 (%2)\nAdjon olvasási jogot a fájlra ennek a "
                              "felhasználónak, majd indítsa újra a programot.")
            .arg(path, file.errorString());
    const auto missing = [&](const QString &key, const QString &what) {
        return QStringLiteral("A(z) %1 beállítófájl [db] szakaszából hiányzik a(z) %2 kulcs értéke.\nÍrja be %3, "
                              "majd indítsa újra a programot.")
            .arg(path, key, what);
    };
    // A socket stands in for the host name only. The port is still required below and must be a
    // whole number even when a socket is set.
    const bool socket = !c.sqlSocket.trimmed().isEmpty();
    if (!socket && c.sqlHost.trimmed().isEmpty())
        return missing(QStringLiteral("sql_host"),
                       QStringLiteral("az adatbázis-kiszolgáló nevét vagy címét (például sql_host=10.0.0.5)"));
    if (c.sqlPort.trimmed().isEmpty())
        return missing(QStringLiteral("sql_port"),
                       QStringLiteral("az adatbázis-kiszolgáló portját (például sql_port=3306)"));
    {
        bool ok = false;
        // Only the conversion's success matters here, the number is dropped. " 3306 " passes
        // because it is trimmed first; "3306a" and "33.5" do not.
        c.sqlPort.trimmed().toInt(&ok);
        if (!ok)
            return QStringLiteral("A(z) %1 beállítófájl [db] szakaszában az sql_port értéke („%2”) nem egész szám."
                                  "\nÍrja be az adatbázis-kiszolgáló portját számmal (például sql_port=3306), majd "
                                  "indítsa újra a programot.")
                .arg(path, c.sqlPort);
    }
    if (c.sqlDb.trimmed().isEmpty())
        return missing(QStringLiteral("sql_db"), QStringLiteral("az adatbázis nevét (például sql_db=vezerlopult)"));
    if (c.sqlUser.trimmed().isEmpty())
        return missing(QStringLiteral("sql_user"),
                       QStringLiteral("az adatbázis-felhasználó nevét (például sql_user=iroda)"));
    return QString();
}

ConnectionSettings connectionSettings(const Config &c)
{
    ConnectionSettings s;
    s.host = c.sqlHost;
    s.port = c.sqlPort;
    s.database = c.sqlDb;
    s.user = c.sqlUser;
    s.password = c.sqlPassword;
    s.unixSocket = c.sqlSocket;
    // An empty sql_lib leaves clientLibrary as ConnectionSettings sets it. filePath() joins a
    // relative name to the folder and returns an absolute one unchanged: packaged, "libx.so"
    // becomes "/usr/lib/vezerlopult/libx.so". The program folder steps in when the layout was
    // never filled in and libDir is empty.
    if (!c.sqlLib.isEmpty())
        s.clientLibrary = QDir(c.install.libDir.isEmpty() ? c.programDir : c.install.libDir).filePath(c.sqlLib);
    return s;
}

int Config::mailPortNumber() const
{
    // A port of blanks counts as empty and gives 465, "587" gives 587. Callers must be ready for
    // the exception toInt() throws on other text.
    return mailPort.trimmed().isEmpty() ? 465 : toInt(mailPort);
}

} // namespace vz
