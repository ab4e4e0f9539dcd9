/*
 * Turns the loaded configuration into the mail, print and folder settings of the context that
 * screens work with. Constructing the context applies them all; a packaged install takes its
 * folders from the install data, a plain one from the program folder. Unusable mail settings do
 * not stop this, their error is kept as text.
 */
#include "app/app_context.h"
#include "data/errors.h"

#include <QDir>

namespace vz {

net::MailSettings mailSettings(const Config &config)
{
    net::MailSettings s;
    s.host = config.mailHost.trimmed();
    // Throws ConversionError when the port is no number, so no half-filled settings are returned.
    s.port = config.mailPortNumber();
    s.user = config.mailUser.trimmed();
    s.password = config.mailPassword;
    s.caFile = config.mailCaFile.trimmed();
    s.sender = config.mailSender;
    s.recipient = config.mailRecipient;
    s.faultRecipient = config.mailFaultRecipient;
    s.greetingName = config.mailGreetingName;
    s.signatureName = config.mailSignatureName;
    return s;
}

PrintSettings printSettings(const Config &config)
{
    PrintSettings s;
    s.printer = config.printPrinter.trimmed();
    const QString dir = config.printPdfDir.trimmed();
    // Unpackaged, a relative folder hangs off the program folder, not the working directory: "pdf"
    // under "C:/vz" gives "C:/vz/pdf". An empty one leaves pdfDir unset.
    if (config.install.packaged)
        s.pdfDir = config.install.pdfDir(dir);
    else if (!dir.isEmpty())
        s.pdfDir = QDir::isAbsolutePath(dir) ? QDir::cleanPath(dir) : QDir(config.programDir).filePath(dir);
    return s;
}

AppContext::AppContext(Config &cfg, Database &database, Dialogs &dialogBoxes, ScreenRegistry *registry) :
    ScreenContext{database, dialogBoxes, registry}, config(cfg)
{
    applyConfig();
}

void AppContext::applyConfig()
{
    programDir = config.programDir;
    if (config.install.packaged) {
        programDir = config.install.dataDir;
        listDir = config.install.listDir;
        documentsDir = config.install.pdfDir(config.printPdfDir);
        if (documentsDir.isEmpty())
            documentsDir = config.install.documentsDir;
        userSettingsFile = config.install.userSettings;
    }
    print = printSettings(config);
    closingStaff = config.closingStaff;
    try {
        mail = mailSettings(config);
    } catch (const Error &e) {
        // Clears host, user and password from any earlier call; port "abc" leaves „abc” nem
        // érvényes egész szám. in invalid.
        mail = net::MailSettings{};
        mail.invalid = e.text();
        mail.sender = config.mailSender;
        mail.recipient = config.mailRecipient;
        mail.faultRecipient = config.mailFaultRecipient;
        mail.greetingName = config.mailGreetingName;
        mail.signatureName = config.mailSignatureName;
    }
}

} // namespace vz
