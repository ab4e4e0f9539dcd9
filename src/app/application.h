#pragma once
namespace vz {
struct Config;
class Database;
class Dialogs;
// Tells the one problem of config.ini that keeps the program from working (configProblem()) in
// one message box; false then, and the program ends without opening any other window.
bool configUsable(const Config &config, Dialogs &dialogs);
// Opens the database of config.ini; when it cannot be reached, one message names the file, its
// [db] values and the server's answer, and false is returned: the program ends. A database
// without the program's tables (init-db not run) is one message naming them, and false too.
bool databaseReachable(const Config &config, Database &db, Dialogs &dialogs);
// Sets up Qt (title, Hungarian translations, "." decimal separator), reads config.ini, opens the
// database and runs the control panel until it is closed.
int runApplication(int argc, char **argv);
} // namespace vz
