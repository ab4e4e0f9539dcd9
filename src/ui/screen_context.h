#pragma once
// What a screen needs from the rest of the program, handed to it at construction: the one
// database connection, the dialogs, the screen registry and the plain settings of the layers
// below (printing, mail). The application builds it from config.ini; screens never read the
// configuration file themselves.
#include "net/mailer.h"
#include "print/print_output.h"

#include <QString>
#include <QStringList>

namespace vz {

class Database;
class Dialogs;
class ScreenRegistry;

struct ScreenContext {
    Database &db;
    Dialogs &dialogs;
    ScreenRegistry *screens = nullptr; // the program's screens (start-up instances), when running

    QString programDir = QString(); // templates, config.ini, Update, PDF
    // A packaged install writes elsewhere than beside the program (see app/install_layout.h);
    // empty: the portable places (the working directory, its "PDF" folder, programDir/config.ini).
    QString listDir = QString(); // the list files
    QString documentsDir = QString(); // PDFs the user saves
    QString userSettingsFile = QString(); // the workstation user's messenger name
    PrintSettings print = {};
    net::MailSettings mail = {};
    QStringList closingStaff = {}; // [maintenance] closing_staff: who may close a fault ticket

    // The session: who logged in and with which access level ("0" to "5"); both empty until a
    // login succeeds. Screens created at start-up read them when they are shown (level "0" shows
    // the supplier CSV import panel).
    QString loginUser = QString();
    QString loginLevel = QString();

    // The working directory (list files), a file of the program directory (a leading "\" or "/"
    // still means inside it) and a file of the working directory.
    QString workDir() const;
    QString programFile(const QString &relative) const;
    QString workFile(const QString &name) const;
};

} // namespace vz
