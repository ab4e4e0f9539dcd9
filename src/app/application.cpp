/*
 * Brings the program up in stages and stops at the first one that fails. The settings are read and
 * checked, the database is opened and searched for its tables, and only then are the screens, the
 * context and the control panel built and the event loop run. These objects are locals of
 * runApplication() that refer to one another, so their order of declaration also decides their
 * lifetimes. A failed check ends the run with exit code 1; otherwise the event loop's result is
 * returned.
 */
#include "app/application.h"
#include "app/all_screens.h"
#include "app/app_context.h"
#include "app/config.h"
#include "app/control_panel.h"
#include "app/control_panel_store.h"
#include "app/update_check.h"
#include "data/database.h"
#include "ui/dialogs.h"
#include "ui/screen_registry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vz {

bool configUsable(const Config &config, Dialogs &dialogs)
{
    const QString problem = configProblem(config);
    if (problem.isEmpty())
        return true;
    dialogs.error(nullptr, problem);
    return false;
}

bool databaseReachable(const Config &config, Database &db, Dialogs &dialogs)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(config.iniPath).absoluteFilePath());
    try {
        // An Error from the table query lands in the same handler as one from open(), so it is
        // also told as an unreachable database.
        db.open(connectionSettings(config));
        const QStringList missing = ControlPanelStore(db).missingTables();
        if (missing.isEmpty())
            return true;
        dialogs.error(nullptr,
                      QStringLiteral("A(z) „%1” adatbázisban nincsenek meg a program táblái (hiányzik: %2).\nHozza "
                                     "létre őket: vezerlopult-admin --config %3 init-db, majd indítsa újra a "
                                     "programot.")
                          .arg(config.sqlDb, missing.join(QStringLiteral(", ")), path));
        return false;
    } catch (const Error &e) {
        // The texts go into one arg() call, which fills the places in a single pass: a "%2" inside
        // the server's answer is not taken for a placeholder. The password is named only by its
        // key.
        dialogs.error(nullptr,
                      QStringLiteral("Az adatbázis nem érhető el: %1\nA(z) %2 beállítófájl [db] szakasza szerint: "
                                     "sql_host=%3, sql_port=%4, sql_db=%5, sql_user=%6.\nEllenőrizze, hogy fut-e az "
                                     "adatbázis-kiszolgáló, és hogy ezek az adatok (és az sql_password) helyesek-e, "
                                     "majd indítsa újra a programot.")
                          .arg(e.text(), path, config.sqlHost, config.sqlPort, config.sqlDb, config.sqlUser));
        return false;
    }
}

int runApplication(int argc, char **argv)
{
    // Must come first: the program folder, the translator and the message boxes below need the
    // application object.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kovarét-ZB Kft. - Vezérlőpult"));
    // The program ends by closing the main window, the login window or the tray menu, not when
    // the last visible window (the main window sits in the notification area) is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    // installTranslator() does not take ownership, so the translator has to live as long as the
    // event loop runs.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    Config config = Config::load(QApplication::applicationDirPath());
    WidgetDialogs dialogs;
    if (!configUsable(config, dialogs))
        return 1;
    Database db;
    // Without the database no window could do anything but report the same failure again.
    if (!databaseReachable(config, db, dialogs))
        return 1;
    ScreenRegistry screens;
    registerAllScreens(screens);
    AppContext ctx{config, db, dialogs, &screens};
    SelfUpdate updates(updateSettings(config), dialogs, [] { QCoreApplication::quit(); });
    int result = 0;
    {
        // The inner block destroys the panel as soon as the event loop returns. Its destructor
        // still uses the registry through ctx, so both must outlive it.
        ControlPanel panel(ctx, updates);
        panel.start();
        result = QApplication::exec();
    }
    return result;
}

} // namespace vz
