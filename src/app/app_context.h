#pragma once
// What a screen needs from the rest of the program, handed to it at construction: the
// configuration, the one database connection and the dialogs. Printing, mail and HTTP are built
// from the configuration by their own layers (print/, net/).
#include "app/config.h"

#include <QString>

namespace vz {

class Database;
class Dialogs;
class ScreenRegistry;

struct AppContext {
    Config &config;
    Database &db;
    Dialogs &dialogs;
    ScreenRegistry *screens = nullptr; // the program's screens (start-up instances), when running

    // The session: who logged in and with which access level ("0" to "5"); both empty until a
    // login succeeds. Screens created at start-up read them when they are shown (level "0" shows
    // the supplier CSV import panel).
    QString loginUser = QString();
    QString loginLevel = QString();

    // Program directory (templates, config.ini, Update, PDF) and working directory (list files).
    QString programDir() const { return config.programDir; }
    QString workDir() const;
    QString programFile(const QString &relative) const;
    QString workFile(const QString &name) const;
};

} // namespace vz
