#pragma once
// The application's context: the screens' context, and the configuration it was built from
// (the dashboard, the messenger name and the update settings are read by the application only).
#include "app/config.h"
#include "ui/screen_context.h"

namespace vz {

// The settings structs of the lower layers, built from config.ini (connectionSettings() is in
// app/config.h, since the admin tool needs it too).
// [mail] host, port, user, password, ca_file and the default addresses. An empty port is 465; a
// port that is not a number throws ConversionError.
net::MailSettings mailSettings(const Config &config);
// [print] pdf_dir; a relative folder is taken beside the program.
PrintSettings printSettings(const Config &config);

struct AppContext : ScreenContext {
    AppContext(Config &config, Database &db, Dialogs &dialogs, ScreenRegistry *screens = nullptr);

    // Builds the screens' settings from the configuration again (after it changed). A mail port
    // that is not a number leaves the mail settings without a server; sending then reports it.
    void applyConfig();

    Config &config;
};

} // namespace vz
